// Event operations of the NF-e component: the event request it owns, the sending of up to 20
// events completed from the settings and the loaded notes, the two older entry points that
// build the list themselves, and the event print and e-mail.
#include "fiscal/dfe/messages/evento.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

TEventoNFe& TOvNFe::EventoNFe() const {
  if (!FEventoNFe) FEventoNFe = std::make_shared<TEventoNFe>();
  return *FEventoNFe;
}

TCartaCorrecao& TOvNFe::CartaCorrecao() const {
  if (!FCartaCorrecao) FCartaCorrecao = std::make_shared<TCartaCorrecao>();
  return *FCartaCorrecao;
}

bool TOvNFe::EnviarEvento(int idLote) {
  TEventoNFe& ev = EventoNFe();
  if (ev.Evento.Count() == 0) GerarException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
  if (ev.Evento.Count() > kMaximoEventosPorLote)
    GerarException(
        QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: ") +
        QString::number(ev.Evento.Count()));
  TNFeEnvEvento& servico = WebServices().EnvEvento();
  servico.idLote = idLote;
  TNotasFiscais& notas = NotasFiscais();
  for (int i = 0; i < ev.Evento.Count(); ++i) {
    TInfEvento& e = ev.Evento.Items(i)->InfEvento;
    if (e.nSeqEvento == 0) e.nSeqEvento = 1;
    e.tpAmb = Configuracoes().WebServices().Ambiente;
    if (notas.Count() == 0) continue;

    const QString chave = ExtrairAlgarismos(e.chNFe);
    NotaFiscal* nota = nullptr;
    if (chave.isEmpty()) {
      nota = notas.Items(0);
    } else {
      for (int n = 0; n < notas.Count() && !nota; ++n)
        if (notas.Items(n)->NumID() == chave) nota = notas.Items(n);
      if (!nota) {
        GerarException(QStringLiteral("Não existe NFe com a chave [") + chave +
                       QStringLiteral("] carregada"));
        return false;
      }
    }
    if (e.CNPJ.trimmed().isEmpty()) e.CNPJ = nota->NFe().Emit.CNPJCPF;
    if (chave.isEmpty()) e.chNFe = nota->NumID();
    if (e.detEvento.nProt.trimmed().isEmpty() && e.tpEvento == teCancelamento) {
      e.detEvento.nProt = nota->NFe().procNFe.nProt;
      if (e.detEvento.nProt.trimmed().isEmpty()) {
        TNFeConsulta& consulta = WebServices().Consulta();
        consulta.SetNFeChave(e.chNFe);
        if (!consulta.Executar()) {
          GerarException(consulta.Msg);
          return false;
        }
        e.detEvento.nProt = consulta.Protocolo;
      }
    }
  }
  const bool result = servico.Executar();
  if (!result) GerarException(servico.Msg);
  return result;
}

bool TOvNFe::Cancelamento(const QString& AJustificativa, int ALote) {
  TNotasFiscais& notas = NotasFiscais();
  if (notas.Count() == 0) {
    GerarException(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!"));
    return false;
  }
  for (int i = 0; i < notas.Count(); ++i) {
    NotaFiscal* nota = notas.Items(i);
    TNFeConsulta& consulta = WebServices().Consulta();
    consulta.SetNFeChave(nota->NumID());
    if (!consulta.Executar()) {
      GerarException(consulta.Msg);
      return false;
    }
    TEventoNFe& ev = EventoNFe();
    ev.Evento.Clear();
    TInfEvento& e = ev.Evento.New()->InfEvento;
    e.CNPJ = nota->NFe().Emit.CNPJCPF;
    e.SetcOrgao(consulta.NFeChave().left(2).toInt());
    e.dhEvento = TDateTime::Now();
    e.tpEvento = teCancelamento;
    e.chNFe = consulta.NFeChave();
    e.detEvento.nProt = consulta.Protocolo;
    e.detEvento.xJust = AJustificativa;
    try {
      EnviarEvento(ALote);
    } catch (const std::exception&) {
      GerarException(WebServices().EnvEvento().EventoRetorno().xMotivo);
      return false;
    }
  }
  return true;
}

bool TOvNFe::EnviarCartaCorrecao(int idLote) {
  TEventoNFe& ev = EventoNFe();
  ev.Evento.Clear();
  const TEventoNFe& cce = CartaCorrecao().CCe;
  for (int i = 0; i < cce.Evento.Count(); ++i) {
    const TInfEvento& de = cce.Evento.Items(i)->InfEvento;
    TInfEvento& para = ev.Evento.New()->InfEvento;
    para.id = de.id;
    para.SetcOrgao(de.cOrgao());
    para.tpAmb = de.tpAmb;
    para.CNPJ = de.CNPJ;
    para.chNFe = de.chNFe;
    para.dhEvento = de.dhEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.versaoEvento = de.versaoEvento;
    para.detEvento.versao = de.detEvento.versao;
    para.detEvento.descEvento = de.detEvento.descEvento;
    para.detEvento.SetxCondUso(de.detEvento.xCondUso());
    para.detEvento.xCorrecao = de.detEvento.xCorrecao;
    para.tpEvento = teCCe;
  }
  return EnviarEvento(idLote);
}

void TOvNFe::ImprimirEvento() {
  if (!DANFE()) {
    GerarException(QStringLiteral("Componente DANFE não associado."));
    return;
  }
  DANFE()->ImprimirEVENTO(nullptr);
}

void TOvNFe::ImprimirEventoPDF() {
  if (!DANFE()) {
    GerarException(QStringLiteral("Componente DANFE não associado."));
    return;
  }
  DANFE()->ImprimirEVENTOPDF(nullptr);
}

void TOvNFe::EnviarEmailEvento(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem,
                               const QStringList* sCC, const QStringList* Anexos,
                               const QStringList* sReplyTo) {
  QStringList anexos = Anexos ? *Anexos : QStringList();
  ImprimirEventoPDF();
  const QString id = EventoNFe().Evento.Count() > 0 ? EventoNFe().Evento.Items(0)->InfEvento.id : QString();
  anexos << ComBarraFinal(DANFE()->PathPDF()) + ExtrairAlgarismos(id) + QStringLiteral("-procEventoNFe.pdf");
  EnviarEmail(sPara, sAssunto, sMensagem, sCC, &anexos, nullptr, QString(), sReplyTo);
}
