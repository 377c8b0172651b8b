// The quick registration's actions: the searches and their keys, opening and starting products,
// save and cancel, the field actions, the registries and pickers of the card and the tools.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <memory>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/data/datasetmodel.h"
#include "platform/ui/frmdialogo.h"
#include "platform/ui/uiservicos.h"
#include "products/cadastro/cadastroprodutos.h"
#include "products/cadastro/frmcad_produtos_fast.h"
#include "products/precos/frmnovoncm.h"
#include "products/precos/frmpesquisapreco.h"
#include "registry/base/gradelista.h"

using zun::data::TDataSet;

namespace {

// Runs a registry and then its reload step, also when the registry ended with an error.
void comRecarga(const std::function<void()>& abrir, const std::function<void()>& recarregar) {
  try {
    abrir();
  } catch (...) {
    // The reload also runs on this path, since a registry can have saved rows before it failed.
    // The bare throw passes on the original exception; if recarregar itself throws here, its
    // exception leaves in place of the first.
    recarregar();
    throw;
  }
  recarregar();
}

QVariant valorDe(TDataSet* d, const char* campo) {
  if (!d->Active() || (d->IsEmpty() && d->State() != zun::data::TDataSetState::dsInsert)) return {};
  return d->FieldByName(QLatin1String(campo)).Value();
}

}  // namespace

// The workstation setting of "Emitir etiquetas".
static const QString kEmitirEtiquetas = QStringLiteral("Cadastro Emitir Etiquetas");
void TfrmCad_Produtos_Fast::mostraErro(const std::exception& e) {
  // The silent exception ends an action without a message. The cast works only because the
  // handlers catch by reference; catching by value would cut the object down to std::exception and
  // the message would appear.
  if (dynamic_cast<const EAbortSilencioso*>(&e)) return;
  messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
}

void TfrmCad_Produtos_Fast::focaSeVisivel(QWidget* w) {
  // A widget on a card that is not current counts as not visible, so the focus cannot land on a
  // hidden page.
  if (isVisible() && w && w->isEnabled() && w->isVisible()) w->setFocus();
}

// Gives the focus here because mostraCadastro skips it while the dialog is hidden; a product
// opened before the dialog is shown depends on this step. The counter is asked for again at each
// show.
void TfrmCad_Produtos_Fast::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (naPesquisa()) edCodigo->setFocus();
  ContaItensPDV();
  // Opened for one product by its opener before showing: its first field takes the focus.
  if (!naPesquisa()) edNome->setFocus();
}

void TfrmCad_Produtos_Fast::ContaItensPDV() {
  // Asks for the count at this moment. The contagemMudou connection in conecta writes to the same
  // label when the logic reports a change by itself.
  lbContaPDV->setText(QString::number(logica_->ContaItensPDV()));
}

// --- opening and starting products

void TfrmCad_Produtos_Fast::mostraCadastro(const QString& codigo) {
  // This label is also a source of data: copiaCodigo and the GTIN button read the code from it, so
  // it must match the open product.
  lbCodigoProduto->setText(codigo);
  cardPanel->setCurrentWidget(cardCadastro);
  // The inner stack keeps its last page, so without this a product opened after a visit to the
  // prices card would start there, with edNome hidden when it should take the focus.
  cardCadastroInterno->setCurrentWidget(cardEdicaoPrincipal);
  if (isVisible()) edNome->setFocus();
}

void TfrmCad_Produtos_Fast::mostraPesquisa() {
  cardPanel->setCurrentWidget(cardPesquisa);
  edCodigo->setFocus();
  // Selecting lets the next typed or scanned code replace the old one. It does not change the
  // text, so Pesquisou keeps its value.
  edCodigo->selectAll();
}

// Shows the card first, then loads the record. When AbreProduto finds nothing, NovoProdutodoCodigo
// takes over and binds the lists itself, hence the early return. If loading throws, the error is
// shown and the lists are still bound.
void TfrmCad_Produtos_Fast::EditaProdutodoCodigo(const QString& Codigo) {
  mostraCadastro(Codigo);
  logica_->Acoes = TAcoes::Editando;
  try {
    if (!logica_->AbreProduto(Codigo)) {
      NovoProdutodoCodigo(Codigo);
      return;
    }
  } catch (const std::exception& e) {
    mostraErro(e);
  }
  ligaListas();
  edCodigo->selectAll();
}

void TfrmCad_Produtos_Fast::NovoProdutodoCodigo(const QString& Codigo) {
  try {
    if (!logica_->NovoProduto(Codigo)) {
      // False means no new product was started. With no edit open the user goes back to the
      // search; with one open the card stays, so that edit is not left hidden behind the list.
      if (!logica_->Editando()) mostraPesquisa();
      return;
    }
  } catch (const std::exception& e) {
    mostraErro(e);
    return;
  }
  mostraCadastro(Codigo);
  ligaListas();
  edCodigo->selectAll();
}

void TfrmCad_Produtos_Fast::NovoCodigo() {
  TRQDados& d = *RQDados;
  const QString chave = d.registromestre + QStringLiteral("config");
  d.lechavestring(chave, QStringLiteral("0"), QStringLiteral("GeraDigitoEan13"));
  const QString inicio =
      d.lechavestring(chave, QStringLiteral("1"), QStringLiteral("Digito Inicial de Contagem"));
  QString codigo;
  try {
    // A false result and the silent exception both end here quietly, leaving the search text as it
    // was.
    if (!d.GeraCodigoAutomaticoProdutos(codigo, inicio.toDouble())) return;
  } catch (const EAbortSilencioso&) {
    return;
  } catch (const std::exception& e) {
    mostraErro(e);
    return;
  }
  // Setting the text fires textChanged, which clears Pesquisou, so Enter in the search field will
  // not reuse the result of an older search.
  edCodigo->setText(codigo);
  NovoProdutodoCodigo(codigo);
}

// --- the search card

void TfrmCad_Produtos_Fast::enterNaPesquisa() {
  TLXQuery* lista = logica_->TBProdutos;
  // Enter has two meanings. With Pesquisou true and three rows listed, it opens the current row;
  // after one more typed character the flag is false and the same key searches again.
  if (logica_->Pesquisou && lista->Active() && !lista->IsEmpty()) {
    abreLinhaAtual();
    return;
  }
  const QString texto = edCodigo->text();
  try {
    // The logic only says what should happen next, and the form does it. When the answer is
    // neither Editar nor Novo, the search by name is the only step left.
    const TCadastroProdutos::TProximo p = logica_->PesquisaCodigo(texto);
    if (p.acao == TCadastroProdutos::TProximo::Editar)
      EditaProdutodoCodigo(p.codigo);
    else if (p.acao == TCadastroProdutos::TProximo::Novo)
      NovoProdutodoCodigo(p.codigo);
    logica_->PesquisaNome(texto);
  } catch (const std::exception& e) {
    mostraErro(e);
  }
  // If a product was opened the search card is no longer current, and the text is left alone.
  if (naPesquisa()) edCodigo->selectAll();
}

void TfrmCad_Produtos_Fast::abreLinhaAtual() {
  TLXQuery* lista = logica_->TBProdutos;
  if (!lista->Active() || lista->IsEmpty()) return;
  // Goes through the product code and not its key, so a row picked in the list follows the same
  // path as a typed code.
  EditaProdutodoCodigo(lista->FieldByName(QStringLiteral("CODIGO")).AsString());
}

void TfrmCad_Produtos_Fast::pesquisaPreco() {
  TfrmTransparente overlay;
  // The overlay lives on the stack and stays up only while the dialog runs; it is closed before
  // the search so that an error message does not appear together with it.
  TUIServicos::Atual().Mostrar(overlay);
  TfrmPesquisaPreco dialogo(this);
  const int r = TUIServicos::Atual().ExecutarModal(dialogo);
  overlay.close();
  // Both tests must pass: the dialog was accepted and it set DeuOK. Otherwise the list keeps its
  // present content.
  if (r != QDialog::Accepted || !dialogo.DeuOK) return;
  try {
    logica_->PesquisaPreco(dialogo.Preco());
  } catch (const std::exception& e) {
    mostraErro(e);
  }
}

// --- save and cancel

void TfrmCad_Produtos_Fast::GravaProduto() {
  // F8 and the save button get here even when no edit is open, and then nothing happens.
  if (!logica_->Editando()) return;
  // Taken before the save, so the labels below go to the product that was being edited whatever
  // Grava does to UltimoID.
  const int chave = logica_->UltimoID;
  try {
    logica_->Grava();
  } catch (const ERecusa& r) {
    // Handlers are tried in order, so a refusal must be caught before the general case to be shown
    // as a warning by MostrarRecusa. Both handlers return early, leaving the card open and
    // producing no labels.
    MostrarRecusa(*this, r, mtWarning);
    return;
  } catch (const std::exception& e) {
    mostraErro(e);
    return;
  }
  ContaItensPDV();
  if (ckEmitirEtiquetas->isChecked()) {
    // The product is already saved at this point, so a failure with the labels is reported but
    // does not stop the dialog from closing or returning to the list.
    try {
      RQDados->AdicionaEtiquetasdoProduto(chave);
    } catch (const std::exception& e) {
      mostraErro(e);
    }
  }
  if (apenasUmItem_) {
    // Closes the dialog for an opener waiting on its result, so the list behind it is not
    // refreshed.
    accept();
    return;
  }
  // The list still holds the rows it read before the edit; without this it would show the old name
  // or price.
  logica_->TBProdutos->Refresh();
  mostraPesquisa();
}

// Reached from the cancel button, Esc and a click on the status figures. The logic undoes the edit
// first, and the binder then redraws the controls; in the reverse order they would keep the
// discarded values.
void TfrmCad_Produtos_Fast::CancelaEdicao() {
  logica_->Cancela();
  ligacoes_->Refresh();
  if (apenasUmItem_) {
    reject();
    return;
  }
  mostraPesquisa();
}

// --- field actions

void TfrmCad_Produtos_Fast::limpa(const char* campo, const QVariant& valor) {
  // Clearing does not start an edit by itself, unlike the photo buttons, which put the record in
  // edit when needed.
  if (!logica_->Editando()) return;
  logica_->TBPEdit->FieldByName(QLatin1String(campo)).SetValue(valor);
  // The value was set on the dataset and not typed into the control, so the binder has to redraw
  // it.
  ligacoes_->Refresh();
}

void TfrmCad_Produtos_Fast::copiaCodigo() {
  // The timers fire at 0, 500, 1000 and 1500 ms. Odd steps show the label, so the last one, i = 3,
  // leaves it visible. The label is also the context object, so timers still pending are dropped
  // if it is destroyed.
  QApplication::clipboard()->setText(lbCodigoProduto->text());
  // Hidden, shown, hidden, shown: half a second each.
  for (int i = 0; i < 4; ++i)
    QTimer::singleShot(i * 500, lbCodigoProduto, [l = lbCodigoProduto, i] { l->setVisible(i % 2 == 1); });
}

void TfrmCad_Produtos_Fast::carregaImagem() {
  const QString arquivo =
      TUIServicos::Atual().AbrirArquivo(QStringLiteral("Imagem"), QString(),
                                        QStringLiteral("Imagens JPEG (*.jpg *.jpeg);;Todos os arquivos (*)"));
  // An empty path means the user closed the file picker without choosing.
  if (arquivo.isEmpty()) return;
  TLXQuery* d = logica_->TBPEdit;
  try {
    // The picture is written into a field, so a record must be in edit first. An existing record
    // is put in edit; with none open, a new product is started from the text in the search field.
    if (!logica_->Editando()) {
      if (d->Active() && !d->IsEmpty())
        d->Edit();
      else
        NovoProdutodoCodigo(edCodigo->text());
    }
    RQDados->GravaImagem(d, QStringLiteral("FOTO"), arquivo);
  } catch (const std::exception& e) {
    mostraErro(e);
  }
  atualizaStatus();
}

void TfrmCad_Produtos_Fast::mostraFotoSetor() {
  QImage foto;
  TLXQuery* s = logica_->TBSetor;
  // foto stays null when there is no sector or no stored picture. The label is then cleared, so
  // the previous sector's photo does not remain on the card.
  if (s->Active() && !s->IsEmpty()) RQDados->mostraimagemg(*s, QStringLiteral("FOTO"), foto);
  if (foto.isNull())
    lbFotoSetor->clear();
  else
    lbFotoSetor->setPixmap(QPixmap::fromImage(foto));
}

// First step of a chain: the sector decides the categories, and categoriaEscolhida then does the
// same for the subcategories. It runs after a pick, after clearing the sector and each time
// TBPEdit opens, so the lists follow the loaded product.
void TfrmCad_Produtos_Fast::setorEscolhido() {
  const QVariant setor = valorDe(logica_->TBPEdit, "CODSETOR");
  TLXQuery* s = logica_->TBSetor;
  if (s->Active() && setor.isValid()) s->Locate(QStringLiteral("CODSETOR"), setor);
  mostraFotoSetor();
  TLXQuery* c = logica_->TBCategorias;
  // An open query keeps its rows when a parameter changes, so it has to be closed, given the new
  // value and opened again. Sector 7 asks for the categories of 7; with no valid sector, -1 is
  // sent so that the parameter still has a value.
  c->Close();
  c->ParamByName(QStringLiteral("CODSETOR")).Value = setor.isValid() ? setor : QVariant(-1);
  c->Open();
  religa(cbCategoria);
  // Must come after the categories are reopened, because it looks up the product's category in
  // that new set of rows.
  categoriaEscolhida();
}

void TfrmCad_Produtos_Fast::categoriaEscolhida() {
  const QVariant categoria = valorDe(logica_->TBPEdit, "CODCATEGORIA");
  TLXQuery* c = logica_->TBCategorias;
  if (c->Active() && categoria.isValid()) c->Locate(QStringLiteral("CODCATEGORIA"), categoria);
  TLXQuery* s = logica_->TBSubCategorias;
  s->Close();
  // Same scheme as the sector: the category of the open product, or -1 when there is none to read.
  s->ParamByName(QStringLiteral("CODCATEGORIA")).Value = categoria.isValid() ? categoria : QVariant(-1);
  s->Open();
  religa(cbSubcategoria);
}

void TfrmCad_Produtos_Fast::tributoEscolhido() {
  // Writing to the fields needs an open edit. The flag keeps a change in the list from altering
  // the product while it is set.
  if (carregandoTributos_ || !logica_->Editando()) return;
  const std::optional<TEscolhaTributo> e = EscolhaTributo(cbICMS->currentText());
  // The choice is worked out from the text shown in the list, so the format of those entries
  // matters. Text that gives no result leaves the three fields untouched.
  if (!e) return;
  TLXQuery* d = logica_->TBPEdit;
  // The three fields describe one tax choice and are written together, with a single refresh
  // afterwards, so the card does not show half of the old choice and half of the new.
  d->FieldByName(QStringLiteral("CEFOP")).SetAsInteger(e->cefop);
  d->FieldByName(QStringLiteral("CSOSN_SAIDA")).SetAsInteger(e->csosn);
  d->FieldByName(QStringLiteral("SITUACAOTRIBUTARIA")).SetAsString(e->cst);
  ligacoes_->Refresh();
}

void TfrmCad_Produtos_Fast::cstDigitado() {
  const QString cst = cbCST->currentText().trimmed();
  // Empty text and codes already known need no insertion, so pressing Enter on an existing CST
  // simply moves on.
  if (cst.isEmpty() || logica_->CSTExiste(cst)) return;
  try {
    // The lists are bound again only when a code was really inserted; a false result leaves them
    // as they are.
    if (logica_->InsereCST(cst)) ligaListas();
  } catch (const std::exception& e) {
    mostraErro(e);
  }
}

void TfrmCad_Produtos_Fast::ncmDigitado() {
  const QString ncm = cbNCM->currentText().trimmed();
  // With the NCM table closed it is not possible to tell whether the code is new, so the user is
  // not asked for a description.
  if (ncm.isEmpty() || !logica_->TBNCM->Active() || logica_->NCMExiste(ncm)) return;
  TfrmNovoNCM dialogo(this);
  dialogo.edNCM->setText(ncm);
  const int r = TUIServicos::Atual().ExecutarModal(dialogo);
  const QString descricao = dialogo.edDescricao->text().trimmed();
  bool aceito = false;
  // The value 1 is QDialog::Accepted. The description was trimmed, so one made only of spaces
  // counts as empty and nothing is inserted, even if the dialog was accepted.
  if (r == 1 && !descricao.isEmpty()) {
    try {
      logica_->InsereNCM(ncm, descricao);
      aceito = true;
    } catch (const std::exception& e) {
      mostraErro(e);
    }
  }
  if (aceito) {
    ligaListas();
    return;
  }
  // Refused: the field goes back to what it held before the text was typed.
  TLXQuery* d = logica_->TBPEdit;
  if (logica_->Editando()) {
    zun::data::TField& f = d->FieldByName(QStringLiteral("CODIGONCM"));
    if (f.AsString() == ncm) f.Clear();
  }
  ligacoes_->Refresh();
}

void TfrmCad_Produtos_Fast::BloqueiaProduto() {
  TLXQuery* d = logica_->TBPEdit;
  // A product being inserted is accepted although the dataset can still be empty; only the case
  // with no record at all is turned away.
  if (!d->Active() || (d->IsEmpty() && !logica_->Inserindo())) return;
  // Read before the toggle, because both messages depend on the old state. With DESATIVADO at 1
  // the question says "Desbloquear" and the final message "desbloqueado"; with any other value
  // they say "bloquear" and "bloqueado".
  const bool bloqueado = d->FieldByName(QStringLiteral("DESATIVADO")).AsInteger() == 1;
  const QString verbo = bloqueado ? QStringLiteral("Desbloquear") : QStringLiteral("bloquear");
  const QString participio = bloqueado ? QStringLiteral("desbloqueado") : QStringLiteral("bloqueado");
  if (messagedlgs(QStringLiteral("Tem certeza que deseja ") + verbo + QStringLiteral(" \"") + edNome->text() +
                      QStringLiteral("\" ?"),
                  mtWarning, {mbYes, mbNo}) != mrYes)
    return;
  logica_->AlternaBloqueio();
  messagedlgs(QStringLiteral("Produto ") + participio + QStringLiteral(" com sucesso."), mtInformation,
              {mbOK});
  atualizaStatus();
}

void TfrmCad_Produtos_Fast::AbreGrade() {
  // The grid hangs on the product's key, so a product that has not been saved yet is turned away
  // with a message.
  if (logica_->Inserindo()) {
    messagedlgs(QStringLiteral("Só é possível editar a grade depois de salvar um produto novo"), mtError,
                {mbOK});
    return;
  }
  TLXQuery* d = logica_->TBPEdit;
  if (!d->Active() || d->IsEmpty()) return;
  TfrmTransparente overlay;
  TUIServicos::Atual().Mostrar(overlay);
  TPreparoFormulario p;
  const int chave = d->FieldByName(QStringLiteral("CODPRODUTO")).AsInteger();
  // The grid form gets its context as properties set by name, so these names must match that form.
  // varNovaGrade is 1 when TemGrade finds no grid for this key, and 0 when there is one.
  p.propriedades = {{QStringLiteral("varIDProduto"), chave},
                    {QStringLiteral("CodigoProduto"), d->FieldByName(QStringLiteral("CODIGO")).AsString()},
                    {QStringLiteral("NomeProduto"), d->FieldByName(QStringLiteral("NOME")).AsString()},
                    {QStringLiteral("varEstoque"), d->FieldByName(QStringLiteral("ESTOQUE")).AsFloat()},
                    {QStringLiteral("varNovaGrade"), logica_->TemGrade(chave) ? 0 : 1}};
  p.chamadas = {TChamada{"AbreGrade", {chave}}};
  try {
    abremodal(QStringLiteral("TfrmGradeProdutos"), p);
  } catch (const std::exception& e) {
    // The overlay is closed before the message, so the two are not on screen together. The normal
    // path closes it below.
    overlay.close();
    mostraErro(e);
    return;
  }
  overlay.close();
  // The grid can change data shown on the card, so the logic updates first, and then the bound
  // controls and the status are redrawn from it.
  logica_->AtualizaGrade();
  ligacoes_->Refresh();
  atualizaStatus();
}

// --- registries and tools

void TfrmCad_Produtos_Fast::abreRegistro(const QString& classe, const QList<TChamada>& chamadas,
                                         QComboBox* lista) {
  TPreparoFormulario p;
  p.chamadas = chamadas;
  try {
    comRecarga([&] { abremodal(classe, p); },
               [&] {
                 // The tax list is filled by carregaTributos and has no entry in the table of
                 // names below.
                 if (lista == cbICMS) {
                   carregaTributos();
                 } else {
                   for (TLXQuery* q : logica_->findChildren<TLXQuery*>()) {
                     const QString n = q->objectName();
                     // Pairs each picker with its query by object name. A picker missing from this
                     // table is bound again without its query being reopened, so a new registry
                     // needs a line here, and renaming a query must be repeated here.
                     const bool dela = (lista == cbUnidade && n == QLatin1String("TBUnidades")) ||
                                       (lista == cbSetor && n == QLatin1String("TBSetor")) ||
                                       (lista == cbCategoria && n == QLatin1String("TBCategorias")) ||
                                       (lista == cbSubcategoria && n == QLatin1String("TBSubCategorias")) ||
                                       (lista == cbReferencia && n == QLatin1String("TBReferencia")) ||
                                       (lista == cbFamilia && n == QLatin1String("TBFamilias"));
                     if (dela) {
                       q->Close();
                       q->Open();
                     }
                   }
                   religa(lista);
                 }
                 focaSeVisivel(lista);
               });
  } catch (const std::exception& e) {
    mostraErro(e);
  }
}

void TfrmCad_Produtos_Fast::abreCFOP() {
  TPreparoFormulario p;
  // Names the property to read back from the form when it closes; its value arrives in r.lidos
  // under the same name.
  p.ler = {QStringLiteral("CODCEFOP")};
  try {
    const TResultadoFormulario r = abremodal(QStringLiteral("TfrmRQ_Cadastro_CEFOP"), p);
    if (r.resultado != QDialog::Accepted) return;
    logica_->TBCEFOP->Close();
    logica_->TBCEFOP->Open();
    religa(cbCFOP);
    // A missing or non-numeric value becomes 0 with toInt() and leaves the product's CEFOP as it
    // was. The list is reloaded in either case, since the registry may have gained rows.
    if (logica_->Editando() && r.lidos.value(QStringLiteral("CODCEFOP")).toInt() > 0)
      logica_->TBPEdit->FieldByName(QStringLiteral("CEFOP"))
          .SetAsInteger(r.lidos.value(QStringLiteral("CODCEFOP")).toInt());
    ligacoes_->Refresh();
    focaSeVisivel(cbCFOP);
  } catch (const std::exception& e) {
    mostraErro(e);
  }
}

void TfrmCad_Produtos_Fast::abreNCM() {
  TLXQuery* d = logica_->TBPEdit;
  TPreparoFormulario p;
  // Only the first eight characters go into the search: "12345678 01" is looked up as "12345678".
  // With no record open the text is empty.
  p.propriedades = {{QStringLiteral("TextoPesquisa"), valorDe(d, "CODIGONCM").toString().left(8)}};
  p.chamadas = {TChamada{"Pesquisa", {}}};
  p.ler = {QStringLiteral("TBTIPIncm")};
  try {
    const TResultadoFormulario r = abremodal(QStringLiteral("tfrmSelecionaNCM"), p);
    if (r.resultado != QDialog::Accepted) return;
    logica_->TBNCM->Close();
    logica_->TBNCM->Open();
    // An accepted pick puts the record in edit by itself, whereas abreCFOP writes its pick only
    // when an edit is already open.
    if (!logica_->Editando() && d->Active() && !d->IsEmpty()) d->Edit();
    if (logica_->Editando())
      d->FieldByName(QStringLiteral("CODIGONCM"))
          .SetAsString(r.lidos.value(QStringLiteral("TBTIPIncm")).toString().left(8));
    ligaListas();
    focaSeVisivel(cbNCM);
  } catch (const std::exception& e) {
    mostraErro(e);
  }
}

void TfrmCad_Produtos_Fast::abreFornecedores() {
  try {
    abreformulario(QStringLiteral("tfrmRQ_EditarFornecedoresMDI"));
  } catch (const std::exception& e) {
    mostraErro(e);
  }
  // Kept outside the try block so the supplier list is read again even when opening the form
  // failed.
  logica_->TBFornCombo->Close();
  logica_->TBFornCombo->Open();
  religa(cbFornecedor);
}

void TfrmCad_Produtos_Fast::abreFerramenta(const QString& classe) {
  try {
    abremodal(classe);
  } catch (const std::exception& e) {
    mostraErro(e);
  }
  // The count is asked for again after any outcome, because a tool may have changed the pending
  // items before failing.
  ContaItensPDV();
}

void TfrmCad_Produtos_Fast::abreFormulaMargem() {
  TPreparoFormulario p;
  TLXQuery* d = logica_->TBPEdit;
  p.propriedades = {{QStringLiteral("PrecoVenda"), valorDe(d, "PRECOVENDA").toDouble()},
                    {QStringLiteral("PrecoCompra"), valorDe(d, "PRECOCOMPRA").toDouble()},
                    {QStringLiteral("ICMSEntrada"), valorDe(d, "ICMSENTRADA").toDouble()},
                    {QStringLiteral("IPIEntrada"), valorDe(d, "IPIENTRADA").toDouble()}};
  try {
    abremodal(QStringLiteral("TfrmRQ_Func_MargemBruta"), p);
  } catch (const std::exception& e) {
    mostraErro(e);
  }
  atualizaFiguras();
}

void TfrmCad_Produtos_Fast::abreFormulaVenda() {
  TPreparoFormulario p;
  TLXQuery* d = logica_->TBPEdit;
  p.propriedades = {{QStringLiteral("Comissao"), valorDe(d, "COMISSAO").toDouble()},
                    {QStringLiteral("MargemLucro"), valorDe(d, "MARGEMIDEAL").toDouble()},
                    {QStringLiteral("TributoSaida"), logica_->AliquotaSaida()},
                    {QStringLiteral("PrecoCompra"), valorDe(d, "PRECOCOMPRA").toDouble()},
                    {QStringLiteral("ICMSEntrada"), valorDe(d, "ICMSENTRADA").toDouble()},
                    {QStringLiteral("IPIEntrada"), valorDe(d, "IPIENTRADA").toDouble()}};
  try {
    abremodal(QStringLiteral("tfrmrq_func_preco_venda"), p);
  } catch (const std::exception& e) {
    mostraErro(e);
  }
  // Runs after a failure too, so the figures on the card match whatever the product holds by then.
  atualizaFiguras();
}

void TfrmCad_Produtos_Fast::abreAlteraPrecos() {
  try {
    abremodal(QStringLiteral("TfrmRQ_Altera_Precos"));
  } catch (const std::exception& e) {
    mostraErro(e);
  }
  // Prices may have been changed outside the list, so it is read again, also after an error.
  logica_->TBProdutos->Refresh();
  ContaItensPDV();
}

void TfrmCad_Produtos_Fast::abreGeraEAN() { abreFerramenta(QStringLiteral("TfrmGeraCodigoEAN")); }

void TfrmCad_Produtos_Fast::geraEtiquetasDaLista() {
  TLXQuery* l = logica_->TBProdutos;
  if (!l->Active() || l->IsEmpty()) return;
  try {
    // Takes only the current row of the list, not all the rows the search found.
    RQDados->AdicionaEtiquetasdoProduto(l->FieldByName(QStringLiteral("CODPRODUTO")).AsInteger());
  } catch (const std::exception& e) {
    mostraErro(e);
  }
}

// --- keys

void TfrmCad_Produtos_Fast::keyPressEvent(QKeyEvent* e) {
  // Keys of the numeric keypad carry their own modifier, so without the second test the keypad's
  // Enter would not be handled here. Combinations with Ctrl, Alt or Shift go to QDialog.
  const bool semModificador = e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier;
  if (semModificador) {
    switch (e->key()) {
      case Qt::Key_F8:
        if (!naPesquisa()) GravaProduto();
        // Returning on both cards keeps the key from going further, even where it has no effect.
        return;
      case Qt::Key_Escape:
        if (naPesquisa())
          reject();
        else
          CancelaEdicao();
        return;
      case Qt::Key_F2:
        // Uses click() so the button's own state counts: when it is disabled, F2 does nothing
        // either.
        if (naPesquisa()) btEditar->click();
        return;
      case Qt::Key_F4:
        if (!naPesquisa()) AbreGrade();
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!naPesquisa()) {
          // On the registration card Enter moves to the next field. Passing it to QDialog could
          // press a default button instead.
          focusNextChild();
          return;
        }
        break;
      default:
        break;
    }
  }
  QDialog::keyPressEvent(e);
}

bool TfrmCad_Produtos_Fast::eventFilter(QObject* alvo, QEvent* e) {
  // The status figures are labels without a click signal, so the release of the mouse button is
  // caught here and handled as a cancel.
  if ((alvo == lbStatus || alvo == lbCirculo) && e->type() == QEvent::MouseButtonRelease) {
    CancelaEdicao();
    return true;
  }
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, e);
  auto* k = static_cast<QKeyEvent*>(e);
  if (alvo == edCodigo) {
    TLXQuery* lista = logica_->TBProdutos;
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        enterNaPesquisa();
        return true;
      case Qt::Key_Down:
      case Qt::Key_Up:
        // The arrows move the dataset's current row while the focus stays in the search field, so
        // the user can type, choose a row and press Enter without leaving it. That row is the one
        // abreLinhaAtual reads.
        if (lista->Active() && !lista->IsEmpty()) k->key() == Qt::Key_Down ? lista->Next() : lista->Prior();
        edCodigo->selectAll();
        return true;
      case Qt::Key_Escape:
        reject();
        return true;
      default:
        break;
    }
  }
  // Esc leaves the list only when no cell editor is open. With one open, the event goes on so that
  // Esc can first abandon the cell's edit.
  if (alvo == grProdutos && k->key() == Qt::Key_Escape &&
      !grProdutos->indexWidget(grProdutos->currentIndex()) && !grProdutos->findChild<QLineEdit*>()) {
    edCodigo->setFocus();
    edCodigo->selectAll();
    return true;
  }
  // An editable combo has an inner line edit that receives the keys, so both objects are tested.
  // The typed code is checked before the focus moves, and returning true keeps the same Enter from
  // reaching keyPressEvent and moving it twice.
  if ((alvo == cbCST || alvo == cbNCM || alvo == cbCST->lineEdit() || alvo == cbNCM->lineEdit()) &&
      (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
    if (alvo == cbCST || alvo == cbCST->lineEdit()) cstDigitado();
    if (alvo == cbNCM || alvo == cbNCM->lineEdit()) ncmDigitado();
    focusNextChild();
    return true;
  }
  return QDialog::eventFilter(alvo, e);
}

void TfrmCad_Produtos_Fast::conecta() {
  // The widgets must already exist, and both combos must be editable by now, because lineEdit()
  // returns null for a combo that is not.
  for (QObject* o : std::initializer_list<QObject*>{edCodigo, grProdutos, cbCST, cbCST->lineEdit(), cbNCM,
                                                    cbNCM->lineEdit()})
    o->installEventFilter(this);
  // Any change of text makes the last search stale, which sends the next Enter back to searching
  // instead of opening a row.
  connect(edCodigo, &QLineEdit::textChanged, this, [this] { logica_->Pesquisou = false; });
  connect(grProdutos, &QAbstractItemView::doubleClicked, this, [this] { abreLinhaAtual(); });
  connect(btEditar, &QPushButton::clicked, this, [this] { abreLinhaAtual(); });
  connect(btNovoCodigo, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::NovoCodigo);
  // "Emitir etiquetas" is kept per workstation, beside the code settings.
  {
    TRQDados& d = *RQDados;
    // The saved state is applied before the toggled signal is connected, so loading it does not
    // write the setting back.
    ckEmitirEtiquetas->setChecked(d.lechavestring(d.registromestre + QStringLiteral("config"),
                                                  QStringLiteral("0"),
                                                  kEmitirEtiquetas) == QLatin1String("1"));
  }
  connect(ckEmitirEtiquetas, &QCheckBox::toggled, this, [](bool marcado) {
    TRQDados& d = *RQDados;
    d.gravachavestring(d.registromestre + QStringLiteral("config"),
                       marcado ? QStringLiteral("1") : QStringLiteral("0"), kEmitirEtiquetas);
  });
  connect(acPesquisarPreco, &QAction::triggered, this, &TfrmCad_Produtos_Fast::pesquisaPreco);
  // A click on a column title sorts the list; the search text stays its filter.
  connect(grProdutos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    // FieldAt is tested because a column without a field gives no name to sort by; a click there
    // changes nothing.
    if (zun::data::TField* f = grProdutos->Modelo()->FieldAt(coluna))
      logica_->TBProdutos->SetIndexFieldNames(f->FieldName());
  });
  connect(grProdutos->Modelo(), &zun::data::TDataSetModel::postFailed, this,
          [this](const QString& m) { messagedlgs(m, mtWarning, {mbOK}); });
  connect(logica_, &TCadastroProdutos::contagemMudou, this,
          [this](int n) { lbContaPDV->setText(QString::number(n)); });
  // Tied to opened and not done once, so the rule is applied again to the list's fields each time
  // the query is opened with a new search.
  connect(logica_->TBProdutos, &TDataSet::opened, this, [this] {
    // Only the name, the sale price and the stock are edited in the list.
    TLXQuery* l = logica_->TBProdutos;
    for (int i = 0; i < l->FieldCount(); ++i) {
      const QString n = l->Fields(i).FieldName();
      l->Fields(i).ReadOnly =
          n != QLatin1String("NOME") && n != QLatin1String("PRECOVENDA") && n != QLatin1String("ESTOQUE");
    }
  });

  connect(btGravar, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::GravaProduto);
  connect(btCancelar, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::CancelaEdicao);
  connect(btGrade, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::AbreGrade);
  connect(btBloquear, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::BloqueiaProduto);
  connect(btMais, &QPushButton::clicked, this, [this] { cardCadastroInterno->setCurrentWidget(cardPrecos); });
  connect(btMenos, &QPushButton::clicked, this,
          [this] { cardCadastroInterno->setCurrentWidget(cardEdicaoPrincipal); });
  connect(btCopiarCodigo, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::copiaCodigo);
  // The short name is derived from the full one: abrevianome shortens it and left(30) caps the
  // result, so 34 characters are cut to 30. It is rebuilt whenever the name field finishes
  // editing, replacing what NOMEPEQ held.
  connect(edNome, &QLineEdit::editingFinished, this, [this] {
    if (!logica_->Editando()) return;
    logica_->TBPEdit->FieldByName(QStringLiteral("NOMEPEQ"))
        .SetAsString(RQDados->abrevianome(edNome->text(), 4).left(30));
    ligacoes_->Refresh();
  });
  connect(btGTIN, &QPushButton::clicked, this, [this] {
    TLXQuery* d = logica_->TBPEdit;
    if (!d->Active()) return;
    // An existing record is put in edit first, since a field can only be set then. With no record
    // there is nothing to write to.
    if (!logica_->Editando()) {
      if (d->IsEmpty()) return;
      d->Edit();
    }
    d->FieldByName(QStringLiteral("CODIGOEANTRIB")).SetAsString(lbCodigoProduto->text());
    ligacoes_->Refresh();
  });
  connect(btLimpaUnidade, &QPushButton::clicked, this, [this] { limpa("CODUNIDADE"); });
  // The sector becomes 0, which is a valid value, so setorEscolhido asks for the categories of
  // sector 0 and does not use its -1 fallback.
  connect(btLimpaSetor, &QPushButton::clicked, this, [this] {
    limpa("CODSETOR");
    setorEscolhido();
  });
  connect(btLimpaCategoria, &QPushButton::clicked, this, [this] {
    limpa("CODCATEGORIA");
    categoriaEscolhida();
  });
  connect(btLimpaSubcategoria, &QPushButton::clicked, this, [this] { limpa("CODSUBCATEGORIA"); });
  connect(btLimpaReferencia, &QPushButton::clicked, this, [this] { limpa("ID_REFERENCIA"); });
  connect(btLimpaFornecedor, &QPushButton::clicked, this, [this] { limpa("CODFAB"); });
  connect(btLimpaFamilia, &QPushButton::clicked, this, [this] { limpa("FAMILIA"); });
  // Passes an empty QVariant, so this field becomes null, while the other clear buttons store 0.
  connect(btLimpaCFOP, &QPushButton::clicked, this, [this] { limpa("CEFOP", QVariant()); });
  connect(btLimpaImagem, &QPushButton::clicked, this, [this] {
    TLXQuery* d = logica_->TBPEdit;
    // A new product may have its photo cleared before the first save, so an empty dataset is
    // refused only when it is not inserting.
    if (!d->Active() || (d->IsEmpty() && !logica_->Inserindo())) return;
    if (!logica_->Editando()) d->Edit();
    d->FieldByName(QStringLiteral("FOTO")).Clear();
    atualizaStatus();
  });
  connect(btImagem, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::carregaImagem);
  // The activated signal comes from a choice made by the user and not from code changing the
  // index, so binding or reloading the lists does not run these handlers.
  connect(cbICMS, &QComboBox::activated, this, [this] { tributoEscolhido(); });
  connect(cbSetor, &QComboBox::activated, this, [this] { setorEscolhido(); });
  connect(cbCategoria, &QComboBox::activated, this, [this] { categoriaEscolhida(); });
  // Loading a product opens TBPEdit, and this brings the sector photo, the categories and the
  // subcategories in line with it.
  connect(logica_->TBPEdit, &TDataSet::opened, this, [this] { setorEscolhido(); });

  connect(btUnidade, &QPushButton::clicked, this,
          [this] { abreRegistro(QStringLiteral("tfrmrqcadastrounidades"), {}, cbUnidade); });
  connect(btICMS, &QPushButton::clicked, this,
          [this] { abreRegistro(QStringLiteral("TfrmRQCadastro_Tributos_Saida"), {}, cbICMS); });
  connect(btCFOP, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::abreCFOP);
  connect(btNCM, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::abreNCM);
  connect(btSetor, &QPushButton::clicked, this, [this] {
    abreRegistro(QStringLiteral("tfrmrqcadastro_setor"),
                 {TChamada{"Localizar", {QStringLiteral("CODSETOR"), valorDe(logica_->TBPEdit, "CODSETOR")}}},
                 cbSetor);
  });
  // The calls form a sequence: the registry is placed on the product's sector, then on its
  // category, and only then put in edit. Starting the edit earlier would open whichever row
  // happened to be current.
  connect(btCategoria, &QPushButton::clicked, this, [this] {
    const QVariant setor = valorDe(logica_->TBPEdit, "CODSETOR");
    abreRegistro(
        QStringLiteral("TfrmRQCadastro_Categoria"),
        {TChamada{"LocalizarEm", {QStringLiteral("TBSetor"), QStringLiteral("CODSETOR"), setor}},
         TChamada{"Localizar", {QStringLiteral("CODCATEGORIA"), valorDe(logica_->TBPEdit, "CODCATEGORIA")}},
         TChamada{"Editar", {}}},
        cbCategoria);
  });
  // One level deeper than the category: sector, category, then subcategory, and the edit last. The
  // key is called CODSUBCAT in the registry but CODSUBCATEGORIA in the product, so the two names
  // are not interchangeable.
  connect(btSubcategoria, &QPushButton::clicked, this, [this] {
    const QVariant setor = valorDe(logica_->TBPEdit, "CODSETOR");
    abreRegistro(
        QStringLiteral("TfrmRQCadastro_Subcategoria"),
        {TChamada{"LocalizarEm", {QStringLiteral("TBSetor"), QStringLiteral("CODSETOR"), setor}},
         TChamada{"LocalizarEm",
                  {QStringLiteral("TBCategoria"), QStringLiteral("CODCATEGORIA"),
                   valorDe(logica_->TBPEdit, "CODCATEGORIA")}},
         TChamada{"Localizar", {QStringLiteral("CODSUBCAT"), valorDe(logica_->TBPEdit, "CODSUBCATEGORIA")}},
         TChamada{"Editar", {}}},
        cbSubcategoria);
  });
  connect(btReferencia, &QPushButton::clicked, this, [this] {
    abreRegistro(QStringLiteral("tfrmrq_cadastro_referencias"),
                 {TChamada{"Localizar", {QStringLiteral("ID"), valorDe(logica_->TBPEdit, "ID_REFERENCIA")}}},
                 cbReferencia);
  });
  connect(btFamilia, &QPushButton::clicked, this,
          [this] { abreRegistro(QStringLiteral("TfrmRQCadastroFamilias"), {}, cbFamilia); });
  connect(btFornecedor, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::abreFornecedores);

  connect(btBalanca, &QPushButton::clicked, this,
          [this] { abreFerramenta(QStringLiteral("TfrmRQ_Carga_Balancas")); });
  connect(btCargaPDV, &QPushButton::clicked, this,
          [this] { abreFerramenta(QStringLiteral("tfrmrq_atualiza_pdv")); });
  connect(btEtiquetas, &QPushButton::clicked, this,
          [this] { abreFerramenta(QStringLiteral("TfrmRQ_InsereEtiquetas")); });
  connect(acGeraEAN, &QAction::triggered, this, &TfrmCad_Produtos_Fast::abreGeraEAN);
  connect(acImportarNCM, &QAction::triggered, this,
          [this] { abreFerramenta(QStringLiteral("TfrmImportaIBPT")); });
  connect(acGerarEtiquetas, &QAction::triggered, this, &TfrmCad_Produtos_Fast::geraEtiquetasDaLista);
  connect(acPrecoVenda, &QAction::triggered, this, &TfrmCad_Produtos_Fast::abreAlteraPrecos);
  for (QPushButton* b : {btMargem, btMargem2})
    connect(b, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::abreFormulaMargem);
  for (QPushButton* b : {btSugerido, btSugerido2})
    connect(b, &QPushButton::clicked, this, &TfrmCad_Produtos_Fast::abreFormulaVenda);
}
