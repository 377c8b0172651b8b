/*
 * Builds the quick-search dialogs for clients, users, suppliers and carriers: two intermediate
 * classes hand the caption, search choices, columns and detail fields to the shared dialog through
 * Monta, and the final classes supply mainly the commands for a new record and for editing. A
 * search goes through Procura, which turns the chosen field and the typed text into a statement
 * with parameters and gives both to Reabre. The base statement sits in a public property, so an
 * opener can replace it and later searches build on the replacement. Editing reads the key of the
 * current row and passes it on inside a callback to AbreRegistro.
 */
#include "registry/search/pesquisaspessoas.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "core/rqdados_colunas.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"

namespace cp = consultaspessoas;

namespace {

const QString kRegistroClientes = QStringLiteral("tfrmRQ_EditarClientesMDI");
const QString kRegistroUsuarios = QStringLiteral("tfrmRQ_EditarFuncionariosMDI");
const QString kRegistroFornecedores = QStringLiteral("tfrmRQ_EditarFornecedoresMDI");
const QString kRegistroTransportadoras = QStringLiteral("TfrmRQ_Editar_Transportadora");

// Rows of blocked clients: yellow letters on light red, on dark red when selected.
class TLinhaBloqueada : public QStyledItemDelegate {
 public:
  TLinhaBloqueada(QObject* dono, TLXQuery* dados) : QStyledItemDelegate(dono), dados_(dados) {}

 protected:
  // The base call fills the option first, so the colours set below replace those it took from the
  // model. Rows whose flag is anything but 1 leave early and keep the normal look.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    // A missing field is accepted, so a statement without BLOQUEADO still paints as an ordinary
    // list.
    const zun::data::TField* f = dados_->FindField(QStringLiteral("BLOQUEADO"));
    if (!f || dados_->RowValue(i.row(), f->Index()).toInt() != 1) return;
    const QColor vermelho =
        (o->state & QStyle::State_Selected) ? QColor(0x8B, 0, 0) : QColor(0xFF, 0xC0, 0xC0);
    o->backgroundBrush = QBrush(vermelho);
    // A selected row is drawn with the highlight colours and not with the background brush and the
    // text colour, so both pairs are set. Without the highlight pair a selected blocked client
    // would look like any other selected row.
    o->palette.setColor(QPalette::Text, Qt::yellow);
    o->palette.setColor(QPalette::HighlightedText, Qt::yellow);
    o->palette.setColor(QPalette::Highlight, vermelho);
  }

 private:
  TLXQuery* dados_;
};

// Reads a whole-number key from the row the query stands on, so the cursor of the query decides
// which record is edited.
int Chave(TLXQuery* q, const char* campo) { return q->FieldByName(QLatin1String(campo)).AsInteger(); }

}  // namespace

// --- clients and users

TPesquisaClientesUsuarios::TPesquisaClientesUsuarios(QWidget* dono, const QString& caption,
                                                     const QString& base, const QString& chave,
                                                     TProcura procura)
    : TPesquisaCadastro(dono, TEnter::PesquisaSempre), procura_(procura) {
  // The statement is read back from the query, so the property starts out with the same text.
  // Procura extends this property and not the query's latest statement, which keeps the conditions
  // of one search from piling up on the next.
  TBClientes->SetSQL(base);
  CamposClientes = TBClientes->SQL();
  // Each choice carries its own field constant, because the order on screen is not the order of
  // Procura's field numbers. The key column comes in as chave, the one column that differs between
  // clients and users.
  Monta(caption,
        {{QStringLiteral("&1 - Nome"), cp::Nome},
         {QStringLiteral("&2 - Código"), cp::Codigo},
         {QStringLiteral("&3 - Fone. Com."), cp::FoneComercial},
         {QStringLiteral("&4 - Fone. Res."), cp::FoneResidencial}},
        false,
        {{chave, QStringLiteral("Código"), 7},
         {QStringLiteral("NOME_RAZAOSOCIAL"), QStringLiteral("Nome/Razão Social"), 45},
         {QStringLiteral("FONE_COMERCIAL"), QStringLiteral("Fone Com."), 14},
         {QStringLiteral("FONE_RESIDENCIAL"), QStringLiteral("Fone Res.")}},
        QStringLiteral("[F2] - Novo"), QStringLiteral("[F3] - Alterar"),
        {{QStringLiteral("ENDERECO"), QStringLiteral("Endereço:")},
         {QStringLiteral("BAIRRO"), QStringLiteral("Bairro:")},
         {QStringLiteral("FONE_RESIDENCIAL"), QStringLiteral("Telefone:")},
         {QStringLiteral("FONE_COMERCIAL"), QStringLiteral("Comecial:")}});
}

// The search function given to the constructor decides how the text is matched; this method serves
// clients and users alike.
void TPesquisaClientesUsuarios::Procura(int campo, const QString& texto) {
  const TConsultaPesquisa c = procura_(CamposClientes, campo, texto);
  Reabre(c.sql, c.parametros);
}

QString TPesquisaClientesUsuarios::MensagemSemEscolha() const {
  return QStringLiteral("É necessário selecionar um cliente ou pressionar ESC para cancelar.");
}

TfrmRQ_PesquisaRapidaClientes::TfrmRQ_PesquisaRapidaClientes(QWidget* dono)
    : TPesquisaClientesUsuarios(dono, QStringLiteral("Pesquisar Clientes"), cp::BaseClientes(),
                                QStringLiteral("COD_CLI"), &cp::ProcuraClientes) {
  setObjectName(QStringLiteral("frmRQ_PesquisaRapidaClientes"));
  // Setting a delegate does not hand it over to the grid, so the grid is also made its parent and
  // deletes it.
  grade->setItemDelegate(new TLinhaBloqueada(grade, TBClientes));
}

void TfrmRQ_PesquisaRapidaClientes::Novo() {
  AbreRegistro(kRegistroClientes, [] { RQDados->NovoCliente(); });
}

void TfrmRQ_PesquisaRapidaClientes::Alterar() {
  // The key is read now and captured by value, so the callback does not depend on where the query
  // stands when it runs.
  const int codigo = Chave(TBClientes, "COD_CLI");
  AbreRegistro(kRegistroClientes, [codigo] { RQDados->EditaCliente(codigo); });
}

TfrmPesquisaUsuarios::TfrmPesquisaUsuarios(QWidget* dono)
    : TPesquisaClientesUsuarios(dono, QStringLiteral("Pesquisar Usuários"), cp::BaseUsuarios(),
                                QStringLiteral("CODUSUARIO"), &cp::ProcuraUsuarios) {
  setObjectName(QStringLiteral("frmPesquisaUsuarios"));
  // The search button also gives the box back.
  connect(btnPesquisar, &QPushButton::clicked, this, &TfrmPesquisaUsuarios::FocaCaixa);
}

void TfrmPesquisaUsuarios::Novo() {
  AbreRegistro(kRegistroUsuarios, [] { RQDados->InserirUsuario(); });
}

void TfrmPesquisaUsuarios::Alterar() {
  const int codigo = Chave(TBClientes, "CODUSUARIO");
  AbreRegistro(kRegistroUsuarios, [codigo] { RQDados->EditaOperador(codigo); });
}

// --- suppliers and carriers

TPesquisaFornecedoresBase::TPesquisaFornecedoresBase(QWidget* dono, bool transportadoras)
    : TPesquisaCadastro(dono, TEnter::PesquisaNaCaixa),
      camposclientes(transportadoras ? ColunasPesquisaTransportadoras() : ColunasPesquisaFornecedores()),
      prefixo_(transportadoras) {
  // The typed text is matched as it stands, unlike in the client search, so the box itself turns
  // the letters to upper case.
  TValidadorMaiusculas::Aplicar(edPesq);
  // The design list: the first 50 by name.
  TBClientes->SetSQL(cp::Primeiros50(camposclientes));
  QList<TEscolha> escolhas = {{QStringLiteral("&1 - Nome"), cp::FornNome},
                              {QStringLiteral("&2 - Código"), cp::FornCodigo},
                              {QStringLiteral("&3 - Fone. Com."), cp::FornFone}};
  // Carriers get 40 for the name and suppliers 26, since suppliers have one more column to fit,
  // appended below.
  QList<TColuna> colunas = {
      {QStringLiteral("COD_FORN"), QStringLiteral("Código"), 7},
      {QStringLiteral("NOME_RAZAOSOCIAL"), QStringLiteral("Razão Social"), transportadoras ? 40 : 26},
      {QStringLiteral("CPF_CNPJ"), QStringLiteral("CNPJ/CPF"), 17},
      {QStringLiteral("FONE_COMERCIAL"), QStringLiteral("Fone Comercial"), 13}};
  // Suppliers are also searched and listed by their contact.
  if (!transportadoras) {
    escolhas.append({QStringLiteral("&4 - Contato"), cp::FornContato});
    colunas.append({QStringLiteral("REPRESENTANTE"), QStringLiteral("Representante")});
  }
  // Runs after the supplier additions, because it receives both lists as they are at this point.
  Monta(
      transportadoras ? QStringLiteral("Pesquisar Transportadora") : QStringLiteral("Pesquisar Fornecedores"),
      escolhas, true, colunas,
      transportadoras ? QStringLiteral("[F2] - Nova") : QStringLiteral("[F2] - Novo"),
      QStringLiteral("[F3] - Editar"),
      {{QStringLiteral("ENDERECO"), QStringLiteral("Endereço:")},
       {QStringLiteral("BAIRRO"), QStringLiteral("Bairro:")},
       {QStringLiteral("FONE_COMERCIAL"), QStringLiteral("Telefone:")},
       {QStringLiteral("EMAIL"), QStringLiteral("E-mail:")},
       {QStringLiteral("CIDADE"), QStringLiteral("Cidade:")},
       {QStringLiteral("ESTADO"), QStringLiteral("UF:")}},
      QStringLiteral("Dados cadastrais"));
}

// With "TRANS" typed, a carrier must begin with it, while a supplier such as "AUTO TRANSPORTES" is
// found too; prefixo_ makes that difference.
void TPesquisaFornecedoresBase::Procura(int campo, const QString& texto) {
  const TConsultaPesquisa c = cp::ProcuraFornecedores(camposclientes, campo, texto, prefixo_);
  Reabre(c.sql, c.parametros);
}

tfrmrq_pesquisa_fornecedores::tfrmrq_pesquisa_fornecedores(QWidget* dono)
    : TPesquisaFornecedoresBase(dono, false) {
  setObjectName(QStringLiteral("frmrq_pesquisa_fornecedores"));
}

QString tfrmrq_pesquisa_fornecedores::MensagemSemEscolha() const {
  return QStringLiteral("É necessário selecionar um fornecedor ou pressionar esc para cancelar.");
}

void tfrmrq_pesquisa_fornecedores::Novo() {
  AbreRegistro(kRegistroFornecedores, [] { RQDados->InserirFornecedor(); });
}

void tfrmrq_pesquisa_fornecedores::Alterar() {
  const int codigo = Chave(TBClientes, "COD_FORN");
  AbreRegistro(kRegistroFornecedores, [codigo] { RQDados->EditaFornecedor(codigo); });
}

// Passing true makes the base choose the carriers' statement, texts and prefix matching before
// this body runs, so the Open at the end uses the statement of the first 50.
tfrmrq_PesquisaTransportadoras::tfrmrq_PesquisaTransportadoras(QWidget* dono)
    : TPesquisaFornecedoresBase(dono, true) {
  setObjectName(QStringLiteral("frmrq_PesquisaTransportadoras"));
  btnNovo->setToolTip(QStringLiteral("Nota Transportadora"));
  btnAlterar->setToolTip(QStringLiteral("Editar transportadora"));
  // The design list of the first 50 carriers opens at once; the opener replaces it.
  TBClientes->Open();
}

QString tfrmrq_PesquisaTransportadoras::MensagemSemEscolha() const {
  return QStringLiteral("É necessário selecionar uma transportadora ou pressionar esc para cancelar.");
}

void tfrmrq_PesquisaTransportadoras::Novo() {
  AbreRegistro(kRegistroTransportadoras, [] { RQDados->InserirTransportadora(); });
}

void tfrmrq_PesquisaTransportadoras::Alterar() {
  // The carrier registry for this one record, on the current carrier in edit.
  const int codigo = Chave(TBClientes, "COD_FORN");
  // The registry form is opened here with a preparation of its own, where the supplier edit calls
  // one method of RQDados.
  AbreRegistro(kRegistroTransportadoras, [codigo] {
    TPreparoFormulario preparo;
    preparo.propriedades = {{QStringLiteral("apenasedicao"), true}};
    preparo.preparar = [codigo](QWidget& f) {
      // The form is known only as a QWidget, so its query is searched for among all its children
      // by object name, in any letter case, and the first match ends the search.
      for (TLXQuery* q : f.findChildren<TLXQuery*>()) {
        if (q->objectName().compare(QLatin1String("TBClientes"), Qt::CaseInsensitive) != 0) continue;
        // The order matters: the query is closed so that the new key takes effect at Open, and
        // Edit needs an open query.
        q->Close();
        q->ParamByName(QStringLiteral("cod_forn")).SetAsInteger(codigo);
        q->Open();
        q->Edit();
        return;
      }
      // Reached only when no child query has the name; the exception stops the edit instead of
      // showing a form on the wrong record.
      throw EOvException(QStringLiteral("O cadastro de transportadoras não tem \"TBClientes\"."));
    };
    abremodal(kRegistroTransportadoras, preparo);
  });
}
