// Fill of the print parameters: receipt summary, status message, protocol block, logo and the
// options of the DANFE component.
#include <QFile>
#include <QFileInfo>

#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "fiscal/nfe/danfe/ovnfefr_dados_interno.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovnumeros.h"

using namespace ovdanfe_interno;

namespace {

// The credit line printed when the DANFE component names no system of its own.
const QString kCreditoPadrao = QStringLiteral("Orvalta - www.orvalta.com.br");

QString simNao(bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); }

// A missing receipt date leaves the number followed by one space, so the result is never an empty
// string, even without a protocol.
QString textoProtocolo(const TProcNFe& p) {
  return p.nProt + u' ' + (p.dhRecbto.isNull() ? QString() : DataHoraParaTexto(p.dhRecbto));
}

}  // namespace

// Builds the single row of print parameters. The row is appended first and posted last, and
// carregarMensagem0 and carregarProtocolo write into it while it is pending. It also runs without
// a note, as for the voiding print; then the fields taken from the note are skipped and the
// component options are still set.
void TOvNFeFRDados::CarregaDadosParametros() {
  TOvTabelaMemoria& t = *cdsParametros_;
  t.CreateDataSet();
  // At most one group of component options applies: a cast to the wrong class gives null, and the
  // fields guarded by it stay unset or take their default.
  const TOvNFeDANFEClass* danfe = comoDANFE(owner_);
  const TOvNFeDANFCEClass* danfce = comoDANFCE(owner_);
  t.Append();

  if (danfe) {
    texto(t, "poscanhoto", QString::number(int(danfe->PosCanhoto)));
    texto(t, "poscanhotolayout", QString::number(int(danfe->PosCanhotoLayout)));
  }
  // A note without an ID counts as no note. This test also guards the two helpers below, which use
  // nfe_ without checking it.
  const bool comNota = nfe_ && !nfe_->infNFe.ID.isEmpty();
  if (comNota) {
    const TNFe& n = *nfe_;
    // A text set in the component replaces the whole summary; otherwise it is composed of issue
    // date, recipient and total.
    if (danfe && danfe->ExibeResumoCanhoto) {
      texto(t, "ResumoCanhoto",
            !danfe->TextoResumoCanhoto.isEmpty()
                ? danfe->TextoResumoCanhoto
                : QStringLiteral("Emissão: ") + DataParaTexto(n.Ide.dEmi) + QStringLiteral("  Dest/Reme: ") +
                      n.Dest.xNome + QStringLiteral("  Valor Total: ") +
                      ValorComMascaraBR(n.Total.ICMSTot.vNF.toDouble()));
    }
    // Must run before Mensagem0 is read back below.
    carregarMensagem0(t);
    carregarProtocolo(t);
    inteiro(t, "QtdeItens", n.Det.Count());
  }
  // The watermark follows the status text of the note. The separator goes in only when there is a
  // status, so a watermark alone does not start with a blank line.
  QString msg = t.FieldByName(QStringLiteral("Mensagem0")).AsString();
  if (!msg.isEmpty()) msg += QStringLiteral("\n\r");
  msg += MarcaDaguaMSG();
  texto(t, "Mensagem0", msg);

  // Logo can be a file path or the image itself, so it is tried as a file first. The isFile test
  // keeps a folder name from being opened.
  if (!owner_->Logo.isEmpty()) {
    texto(t, "Imagem", owner_->Logo);
    QFile arquivo(owner_->Logo);
    if (QFileInfo(owner_->Logo).isFile() && arquivo.open(QIODevice::ReadOnly))
      t.FieldByName(QStringLiteral("LogoCarregado")).SetAsBytes(arquivo.readAll());
    else  // the text itself holds the image, one byte per character
      t.FieldByName(QStringLiteral("LogoCarregado")).SetAsBytes(owner_->Logo.toLatin1());
  }
  texto(t, "Sistema", owner_->Sistema.isEmpty() ? kCreditoPadrao : owner_->Sistema);
  // User and fax are stored with their leading separator, so an empty value leaves no loose dash
  // in the print.
  texto(t, "Usuario", owner_->Usuario.isEmpty() ? QString() : QStringLiteral(" - ") + owner_->Usuario);
  texto(t, "Fax", owner_->Fax.isEmpty() ? QString() : QStringLiteral(" - FAX ") + owner_->Fax);
  texto(t, "Site", owner_->Site);
  texto(t, "Email", owner_->Email);
  texto(t, "Desconto",
        danfe && danfe->ImprimeDescPorPercentual ? QStringLiteral("%") : QStringLiteral("VALOR"));
  texto(t, "TotalLiquido", owner_->ImprimeTotalLiquido ? QStringLiteral("LÍQUIDO") : QStringLiteral("TOTAL"));
  inteiro(t, "LinhasPorPagina", 0);
  texto(t, "LogoExpandido", owner_->ExpandeLogoMarca ? QStringLiteral("1") : QStringLiteral("0"));
  // The contingency forms print the contingency data in place of the authenticity line.
  if (!comNota || (nfe_->Ide.tpEmis != teContingencia && nfe_->Ide.tpEmis != teFSDA))
    texto(t, "ConsultaAutenticidade",
          QStringLiteral("Consulta de autenticidade no portal nacional da NF-e") + u'\r' + PortalNacionalNFe +
              QStringLiteral(" ou no site da Sefaz autorizadora"));
  // A pattern still to be formatted: the star takes the number of decimals, so 4 and the value 0
  // turn the end into 0.0000.
  texto(t, "sDisplayFormat", QStringLiteral("###,###,###,##0.%.*d"));
  const TCasasDecimais& casas = owner_->CasasDecimais();
  // The format goes out as its ordinal. Decimals and masks are both stored, whichever format is
  // chosen.
  inteiro(t, "iFormato", int(casas.Formato));
  inteiro(t, "Casas_qCom", casas.qCom());
  inteiro(t, "Casas_vUnCom", casas.vUnCom());
  texto(t, "Mask_qCom", casas.MaskqCom);
  texto(t, "Mask_vUnCom", casas.MaskvUnCom);
  if (danfce) {
    texto(t, "QrCodeLateral", simNao(danfce->ImprimeQRCodeLateral));
    texto(t, "ImprimeEm1Linha", simNao(danfce->ImprimeEmUmaLinha()));
    texto(t, "ImprimeEmDuasLinhas", simNao(danfce->ImprimeEmDuasLinhas()));
    texto(t, "DescricaoViaEstabelec",
          danfce->ViaConsumidor ? QStringLiteral("Via Consumidor") : QStringLiteral("Via Estabelecimento"));
    inteiro(t, "ImprimeDescAcrescItem", danfce->ImprimeDescAcrescItem ? 1 : 0);
  }
  // An owner of another class gives N, since the option exists only in the NF-e class.
  texto(t, "ExpandirDadosAdicionaisAuto", simNao(danfe && danfe->ExpandirDadosAdicionaisAuto));
  t.Post();
}

// Needs a note. Picks one status text by priority and writes it even when empty, for the caller to
// extend.
void TOvNFeFRDados::carregarMensagem0(TOvTabelaMemoria& t) {
  const TNFe& n = *nfe_;
  const TfisTipoEmissao tpEmis = n.Ide.tpEmis;
  const int cStat = n.procNFe.cStat;
  QString msg;
  // In the test environment the text without fiscal value always shows. A cancellation is added
  // only for the contingency types, not for normal or offline issue.
  if (n.Ide.tpAmb == taHomologacao) {
    if (tpEmis == teNormal || tpEmis == teOffLine)
      msg = QStringLiteral("NFe sem Valor Fiscal - HOMOLOGAÇÃO");
    else if (CStatCancelado(cStat))
      msg = QStringLiteral("NFe sem Valor Fiscal - HOMOLOGAÇÃO \n\rNFe em Contingência - CANCELADA");
    else
      msg = QStringLiteral("NFe sem Valor Fiscal - HOMOLOGAÇÃO\n\rNFe em Contingência");
  } else if (tpEmis == teNormal || tpEmis == teSCAN || tpEmis == teDPEC || tpEmis == teOffLine) {
    // Cancellation comes first, then denial, then the lack of a protocol. The flag of the
    // component is enough by itself, while a cancelled status needs a protocol in the note. An
    // authorised note in another layout than the simplified one gets no text, nor does an emission
    // type outside this list.
    if (owner_->Cancelada || (!n.procNFe.nProt.isEmpty() && CStatCancelado(cStat)))
      msg = QStringLiteral("NFe Cancelada");
    else if (CStatDenegado(cStat))
      msg = QStringLiteral("NFe denegada pelo Fisco");
    else if (owner_->Protocolo.isEmpty() && n.procNFe.nProt.isEmpty())
      msg = QStringLiteral("NFe sem Autorização de Uso da SEFAZ");
    else if (n.Ide.tpImp == tiSimplificado)
      msg = QStringLiteral("EMISSÃO NORMAL");
  }
  texto(t, "Mensagem0", msg);
}

// Needs a note. The emission type decides what the protocol block holds: a contingency key, a
// registration number or the authorisation protocol.
void TOvNFeFRDados::carregarProtocolo(TOvTabelaMemoria& t) {
  const TNFe& n = *nfe_;
  const TProcNFe& p = n.procNFe;
  switch (n.Ide.tpEmis) {
    case teContingencia:
    case teFSDA: {
      // These forms print a second key, made from the note data, in the place where the others
      // show a protocol.
      const QString id = ServicosNFe().ChaveContingenciaNFe(n);
      texto(t, "Contingencia_ID", id);
      texto(t, "ChaveAcesso_Descricao", QStringLiteral("CHAVE DE ACESSO"));
      texto(t, "Contingencia_Descricao", QStringLiteral("DADOS DA NF-E"));
      texto(t, "Contingencia_Valor", ChaveEmGrupos(id));
      // Stays empty, because CarregaDadosParametros skips its own write of this field for these
      // two types.
      texto(t, "ConsultaAutenticidade", QString());
      break;
    }
    case teDPEC:
      // Once the note is authorised its protocol replaces the DPEC registration number, which
      // comes from the component.
      if (!p.nProt.isEmpty()) {
        texto(t, "Contingencia_Descricao", QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"));
        texto(t, "Contingencia_Valor", textoProtocolo(p));
      } else {
        texto(t, "Contingencia_Descricao", QStringLiteral("NÚMERO DE REGISTRO DPEC"));
        if (!owner_->Protocolo.isEmpty()) texto(t, "Contingencia_Valor", owner_->Protocolo);
      }
      break;
    case teOffLine:
      // Only the value is set here; both description fields stay unset for offline issue.
      texto(t, "Contingencia_Valor", textoProtocolo(p));
      texto(t, "nProt", p.nProt);
      dataHora(t, "dhRecbto", p.dhRecbto);
      break;
    default: {  // teNormal, teSCAN and the virtual contingencies
      texto(t, "ChaveAcesso_Descricao", QStringLiteral("CHAVE DE ACESSO"));
      texto(t, "Contingencia_ID", QString());
      if (owner_->Cancelada || p.cStat == 101 || p.cStat == 151 || p.cStat == 155)
        texto(t, "Contingencia_Descricao", QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO"));
      else if (CStatDenegado(p.cStat))
        texto(t, "Contingencia_Descricao", QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO"));
      else
        texto(t, "Contingencia_Descricao", QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"));
      // A protocol given in the component wins over the one in the note.
      const QString protocolo = owner_->Protocolo;
      if (!protocolo.isEmpty()) {
        texto(t, "Contingencia_Valor", protocolo);
        // The text is split at the first hyphen: "1234 - " followed by date and time gives nProt
        // 1234 and the receipt time. A time that cannot be read becomes 0.
        const int traco = protocolo.indexOf(u'-');
        if (traco >= 0) {
          texto(t, "nProt", protocolo.left(traco).trimmed());
          dataHora(t, "dhRecbto",
                   LerDataHoraOuPadrao(protocolo.mid(traco + 1).trimmed(),
                                       QStringLiteral("dd/mm/yyyy hh:nn:ss"), 0));
        } else {
          // Without a hyphen the whole text is the number and the date is left at its default.
          texto(t, "nProt", protocolo.trimmed());
          dataHora(t, "dhRecbto", TDateTime());
        }
      } else if (p.nProt.isEmpty()) {
        // The notice stands in for the protocol, and nProt and dhRecbto stay unset.
        texto(t, "Contingencia_Valor", QStringLiteral("NFe sem Autorização de Uso da SEFAZ"));
      } else {
        texto(t, "Contingencia_Valor", textoProtocolo(p));
        texto(t, "nProt", p.nProt);
        dataHora(t, "dhRecbto", p.dhRecbto);
      }
    }
  }
}
