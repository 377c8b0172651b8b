// The data module's other routines: the instalment booklet, the quick label of a product, the
// counter scale, the direct printer, the local point-of-sale terminal and the document types.
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <cmath>

#include "base/ansi.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "devices/ovbal.h"
#include "platform/ui/uiservicos.h"

namespace {

// Gathers the data module's routines that deal with forms, devices and workstation settings.
// Printing and label routines read what they need from the database, close the query and hand the
// values to forms created by name. The scale is a single object made on first use:
// ConfiguraBalancaPDV sets it up from the stored settings, and each reading comes back through
// OvBAL1LePeso, which leaves weight and messages in the module's variables. The terminal and
// printer choices come from settings under registromestre, while document types are looked up in
// the database and created when absent.
const QString kOrcamento = QStringLiteral("orcamento\\config");

// A workstation setting that must be an integer; EConvertError when it is not one.
int inteiroDoRegistro(const QString& valor) {
  // Blanks around the number are accepted, so " 8 " gives 8, while an empty text or "8 bits"
  // throws with the offending text in the message.
  bool ok = false;
  const int n = valor.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(valor));
  return n;
}

}  // namespace

// The delete sits here because ovbal.h makes TOvBAL a complete type in this file; deleting through
// an incomplete type would not run its destructor.
void TRQDados::TApagaBalanca::operator()(TOvBAL* b) const { delete b; }

TOvBAL* TRQDados::OvBAL1() {
  if (!balanca_) {
    // The reading handler is attached before the pointer is handed out, so no caller can start the
    // scale without it.
    balanca_.reset(new TOvBAL);
    balanca_->OnLePeso = [this](double peso, const QByteArray& resposta) { OvBAL1LePeso(peso, resposta); };
  }
  return balanca_.get();
}

void TRQDados::ImprimeCarnes(int IDConta) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL(QStringLiteral("select docref, tipocliforn, cod_forn from contaspr where codconta = :c"));
  q.ParamByName(QStringLiteral("c")).SetAsInteger(IDConta);
  q.Open();
  if (q.IsEmpty()) return;
  // The values are copied out before the query closes, since the forms opened below need them
  // afterwards.
  const int docref = q.FieldByName(QStringLiteral("docref")).AsInteger();
  const int tipo = q.FieldByName(QStringLiteral("tipocliforn")).AsInteger();
  const int codForn = q.FieldByName(QStringLiteral("cod_forn")).AsInteger();
  q.Close();

  TPreparoFormulario escolha;
  escolha.ler = {QStringLiteral("TipoEmissao")};
  const TResultadoFormulario r = abremodal(QStringLiteral("tfrmselecionacarne"), escolha);
  if (r.resultado != QDialog::Accepted) return;
  // Only emission type 2 prints by document; any other value, or none, counts as false.
  const bool porDocumento = r.lidos.value(QStringLiteral("TipoEmissao")).toInt() == 2;

  // The booklet form lives as long as the preview it opens (the preview prints its datasets).
  const QList<QWidget*> antes = QApplication::allWidgets();
  // The QPointer turns null if the form is destroyed along the way, which makes the deletes below
  // harmless in that case.
  QPointer<QWidget> carnes(TRegistroFormularios::Criar(QStringLiteral("tfrmrq_rel_carnes_caixa"), nullptr));
  try {
    ChamarRotina(*carnes, "AbreParcelas", {codForn, tipo, docref, porDocumento});
    ChamarRotina(*carnes, "Mostra");
  } catch (...) {
    delete carnes.data();
    throw;
  }
  // Looks for a preview that was not among the widgets listed before the form was created, so one
  // left open by an earlier print is not taken. The booklet form is then deleted when that preview
  // is destroyed.
  for (QWidget* w : QApplication::allWidgets()) {
    if (!w->inherits("tfrmpreview") || antes.contains(w)) continue;
    QObject::connect(w, &QObject::destroyed, carnes, &QObject::deleteLater);
    return;
  }
  // No new preview appeared, so nothing else would release the form.
  delete carnes.data();
}

void TRQDados::AdicionaEtiquetasdoProduto(int IDProduto) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL(
      QStringLiteral("select codproduto, nome, nomepeq, nomeetiqueta from produtos where codproduto = :p"));
  q.ParamByName(QStringLiteral("p")).SetAsInteger(IDProduto);
  q.Open();
  // An unknown product opens the general label form instead of the quick one.
  if (q.IsEmpty()) {
    q.Close();
    abremodal(QStringLiteral("TfrmRQ_InsereEtiquetas"));
    return;
  }
  TPreparoFormulario preparo;
  preparo.propriedades = {
      {QStringLiteral("Codigo"), q.FieldByName(QStringLiteral("codproduto")).AsInteger()},
      {QStringLiteral("NomeCompleto"), q.FieldByName(QStringLiteral("nome")).AsString()},
      {QStringLiteral("NomeResumido"), q.FieldByName(QStringLiteral("nomepeq")).AsString()},
      {QStringLiteral("NomeEtiqueta"), q.FieldByName(QStringLiteral("nomeetiqueta")).AsString()},
  };
  q.Close();
  preparo.preparar = [](QWidget& f) {
    if (auto* quant = f.findChild<QWidget*>(QStringLiteral("pnQuant"))) quant->setVisible(true);
    QString nome = f.property("NomeEtiqueta").toString();
    // Without a label name, the chosen name type fills it: 0 takes the full name, 1 the short one.
    // A form without the button group counts as 0, while a group with nothing checked gives -1 and
    // leaves the name empty.
    if (nome.isEmpty()) {
      const auto* tipo = f.findChild<QButtonGroup*>(QStringLiteral("grTipoNome"));
      const int escolhido = tipo ? tipo->checkedId() : 0;
      if (escolhido == 0) nome = f.property("NomeCompleto").toString();
      if (escolhido == 1) nome = f.property("NomeResumido").toString();
      f.setProperty("NomeEtiqueta", nome);
    }
    if (auto* ed = f.findChild<QLineEdit*>(QStringLiteral("edNome"))) ed->setText(nome);
  };
  abremodal(QStringLiteral("tfrmEtiquetaRapida"), preparo);
}

void TRQDados::OvBAL1LePeso(double Peso, const QByteArray& Resposta) {
  double peso = Peso;
  // The packaging weight is taken off only when the current product of TBProdOrigem asks for it: a
  // reading of 1.25 with packaging of 0.05 becomes 1.2 and is shown as "1,200".
  if (TBProdOrigem && TBProdOrigem->Active() && !TBProdOrigem->IsEmpty() &&
      TBProdOrigem->FieldByName(QStringLiteral("TIRARTARANAPESAGEMPDV")).AsInteger() == 1)
    peso -= TBProdOrigem->FieldByName(QStringLiteral("PESOEMBALAGEM")).AsFloat();
  // QString::number writes a point whatever the locale, so the comma is put in by hand.
  varStrPesodaBalanca = QString::number(peso, 'f', 3).replace(u'.', u',');
  varValorPeso = peso;

  QByteArray texto;
  for (const char c : Resposta) {
    // The cast keeps bytes above 127 positive. Control bytes, quotes and the grave accent are
    // written as their code, each item followed by a blank: the bytes 2, '5' and 34 give "#2 5 #34
    // ".
    const int codigo = static_cast<unsigned char>(c);
    if (codigo >= 32 && codigo <= 126 && codigo != 34 && codigo != 39 && codigo != 96)
      texto += c;
    else
      texto += '#' + QByteArray::number(codigo);
    texto += ' ';
  }
  varStrPesoResposta = texto;

  // Success is judged by the weight as received, before the packaging is taken off.
  if (Peso > 0) {
    varStrPesoResposta2 = ConverterParaAnsi(QStringLiteral("Leitura OK !"));
    return;
  }
  // Without a positive weight, the last value held by the scale object serves as a status code,
  // cut to an integer. A code not listed leaves the previous message in place.
  switch (static_cast<int>(std::trunc(OvBAL1()->UltimoPesoLido()))) {
    case -10:
      varStrPesoResposta2 = ConverterParaAnsi(QStringLiteral("Sobrepeso !"));
      break;
    case -2:
      varStrPesoResposta2 = ConverterParaAnsi(QStringLiteral("Peso Negativo !"));
      break;
    case -1:
      varStrPesoResposta2 = ConverterParaAnsi(QStringLiteral("Peso Instável ! \r\nTente Nova Leitura"));
      break;
    case 0:
      varStrPesoResposta2 =
          ConverterParaAnsi(QStringLiteral("Espera vencida!\r\nColoque o produto sobre a Balança!"));
      break;
    default:
      break;
  }
}

bool TRQDados::ConfiguraBalancaPDV(bool Ativa) {
  const QString chave = registromestre + kOrcamento;
  auto valor = [&](const char* nome, const char* padrao) {
    return lechavestring(chave, QString::fromUtf8(padrao), QString::fromUtf8(nome));
  };
  TOvBAL* bal = OvBAL1();
  // The scale works only if both the stored setting and the caller ask for it; otherwise it is
  // switched off, and that also returns true.
  if (valor("Balança Ativa", "0") != QLatin1String("1") || !Ativa) {
    bal->Desativar();
    return true;
  }
  const QString modelo = valor("Balança Modelo", "Filizola");
  const QString paridade = valor("Balança Paridade", "Nenhuma (*)");
  const QString stop = valor("Balança Bit Stop", "1 Bit (*)");
  // The numeric settings are converted before the scale is touched, so an invalid one throws while
  // the device still has its former configuration.
  const int bits = inteiroDoRegistro(valor("Balança Bits", "8"));
  const int velocidade = inteiroDoRegistro(valor("Balança Velocidade", "2400"));
  const QString porta = valor("Balança Porta da Balança", "COM2");
  const int handshake = inteiroDoRegistro(valor("Balança HandShaking", "0"));

  // Texts that match no option, such as the default "Nenhuma (*)", leave no parity; the stop bits
  // below fall back to one in the same way.
  TOvSerialParity p = pNone;
  if (paridade == QLatin1String("Odd")) p = pOdd;
  if (paridade == QLatin1String("Even")) p = pEven;
  if (paridade == QLatin1String("Mark")) p = pMark;
  if (paridade == QLatin1String("Space")) p = pSpace;
  TOvSerialStop s = s1;
  if (stop == QLatin1String("1,5 Bits")) s = s1eMeio;
  if (stop == QLatin1String("2 Bits")) s = s2;

  // The scale is switched off while its settings change, and Ativar comes last so that it starts
  // with the complete set.
  bal->Desativar();
  if (modelo == QLatin1String("Filizola")) bal->SetModelo(balFilizola);
  if (modelo == QLatin1String("Toledo")) bal->SetModelo(balToledo);
  TOvDevice* d = bal->Device();
  // The bound keeps the cast within the values 0 to 3: a stored 7 becomes 3 and -1 becomes 0.
  d->SetHandShake(static_cast<TOvHandShake>(qBound(0, handshake, 3)));
  d->SetParity(p);
  d->SetStop(s);
  d->SetData(bits);
  d->SetBaud(velocidade);
  bal->SetPorta(porta);
  bal->Ativar();
  return true;
}

int TRQDados::RetornaImpressora() {
  const QString chave = registromestre + kOrcamento;
  const QString nome = lechavestring(chave, QString(), QStringLiteral("Impressora Direta padrão Windows"));
  if (nome.isEmpty()) {
    bool ok = false;
    const int n =
        lechavestring(chave, QStringLiteral("0"), QStringLiteral("Impressora Direta padrão")).toInt(&ok);
    return ok ? n : 0;
  }
  // Gives the position of the printer in the system's current list, or -1 when the name is not
  // there. With printers A and B, "B" gives 1. The numeric setting above is used only when no name
  // is stored.
  return int(QPrinterInfo::availablePrinterNames().indexOf(nome));
}

int TRQDados::seleciona_pdv_local() {
  // A terminal already chosen is returned at once, so the dialog does not appear again while
  // codigo_pdv_local is positive.
  if (codigo_pdv_local > 0) return codigo_pdv_local;
  const QString chave = registromestre + QStringLiteral("config");
  auto leArmazenado = [&] {
    bool ok = false;
    const int n = lechavestring(chave, QStringLiteral("-1"), QStringLiteral("cod_pdv_local")).toInt(&ok);
    codigo_pdv_local = ok ? n : -1;
  };
  auto terminais = [this] { return valorUnico(QStringLiteral("select count(*) from pdv")); };
  if (terminais() == 0) {
    if (messagedlgs(QStringLiteral("não existe pdvs cadastrados, deseja cadastrar um agora? "), mtWarning,
                    {mbYes, mbNo}) != mrYes)
      return -1;
    abremodal(QStringLiteral("tfrmrq_cadastro_pdv"));
    // Counted again because the registration form can be closed without saving a terminal.
    if (terminais() == 0) return -1;
  }
  TPreparoFormulario preparo;
  preparo.ler = {QStringLiteral("CodPDV")};
  const TResultadoFormulario r = abremodal(QStringLiteral("tfrmrq_selecionar_pdv"), preparo);
  if (r.resultado != QDialog::Accepted) return -1;
  const int escolhido = r.lidos.value(QStringLiteral("CodPDV")).toInt();
  gravachavestring(chave, QString::number(escolhido), QStringLiteral("cod_pdv_local"));
  // Fills codigo_pdv_local from the setting just written, which is what lets later calls skip the
  // dialog; a text that is not a number would give -1.
  leArmazenado();
  return escolhido;
}

int TRQDados::tipodedocumento(const QString& tipo) {
  // Letter case is ignored, so "Boleto" finds "BOLETO", and among equal descriptions the lowest
  // key wins, which keeps the answer stable.
  const int achado = int(
      valorUnico(QStringLiteral("select first 1 doctipdoc from tiposdoc where upper(descricao) = upper(:t) "
                                "order by doctipdoc"),
                 {tipo}));
  if (achado > 0) return achado;
  // The key is obtained before the insert because the same number is both stored and returned to
  // the caller.
  const int chave = GravaCampoMestre_2(QStringLiteral("gen_tipodoc"), QStringLiteral("tiposdoc"),
                                       QStringLiteral("doctipdoc"));
  TLXCommand c(this, ZConnection1);
  c.SetCommandText(QStringLiteral("insert into tiposdoc (doctipdoc, descricao) values (:k, :d)"));
  c.ParamByName(QStringLiteral("k")).SetAsInteger(chave);
  c.ParamByName(QStringLiteral("d")).SetAsString(tipo);
  c.Execute();
  return chave;
}

bool TRQDados::impremenotafiscal(int, char) { return false; }

void TRQDados::GravaMD5Dav() {}

void TRQDados::bsSkinData1LoadData(QObject*) {}
