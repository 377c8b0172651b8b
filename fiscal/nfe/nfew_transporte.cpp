// NF-e writer: the transport group (carrier, ICMS retention, vehicle, trailers, wagon, ferry,
// volumes and their seals).
#include "fiscal/nfe/nfew.h"
#include "fiscal/nfe/nfew_campos.h"
#include "fiscal/util/enumeracoesnfe.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovtexto.h"

namespace {

// Label shared by the state alerts of the carrier and of the vehicles.
const QString kDescUF = QStringLiteral("Sigla da UF");

using nfew::texto;

// A vehicle or trailer: plate, state and RNTC; the state is checked under the state's id.
void veiculo(TGerador& g, const TveicTransp& v, const char* idPlaca, const char* idUF, const char* idRNTC) {
  // Plate and state are required once a vehicle is written, while RNTC is optional. The ids come
  // from the caller because the same three fields are numbered X19 to X21 for the vehicle and X23
  // to X25 for a trailer.
  texto(g, idPlaca, "placa", 6, 7, 1, v.placa, "Placa do Veículo");
  texto(g, idUF, "UF", 2, 2, 1, v.UF, "Sigla da UF");
  // The alert is raised after the field has been written, so an unknown state is reported but
  // still stands in the output.
  if (!SiglaUFConfere(v.UF))
    g.wAlerta(QLatin1String(idUF), QStringLiteral("UF"), kDescUF, MsgGerador::ConteudoInvalido());
  texto(g, idRNTC, "RNTC", 1, 20, 0, v.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
}

}  // namespace

// Writes transp for every note, since modFrete is required even when nothing else is filled. The
// Gerar methods called here decide for themselves whether they have anything to write, and their
// order, with vagao and balsa between the trailers and the volumes, is the order of the elements
// in the XML.
void TNFeW::GerarTransp() {
  const TTransp& t = NFe->Transp;
  Gerador.wGrupo(QStringLiteral("transp"), QStringLiteral("X01"));
  texto(Gerador, "X02", "modFrete", 1, 1, 1, ModalidadeFreteParaCodigo(t.modFrete), "Modalidade do Frete");
  GerarTransporta();
  GerarRetTransp();
  GerarVeicTransp();
  GerarReboque();
  texto(Gerador, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
  texto(Gerador, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");
  GerarVol();
  Gerador.wGrupo(QStringLiteral("/transp"));
}

// The carrier is left out only if all six fields are blank after trimming. A single one, such as a
// name without any document, opens the group, and the fields inside are then optional.
void TNFeW::GerarTransporta() {
  const TTransporta& t = NFe->Transp.Transporta;
  const QString cnpjcpf = t.CNPJCPF.trimmed();
  const QString uf = t.UF.trimmed();
  if (cnpjcpf.isEmpty() && t.xNome.trimmed().isEmpty() && t.IE.trimmed().isEmpty() &&
      t.xEnder.trimmed().isEmpty() && t.xMun.trimmed().isEmpty() && uf.isEmpty())
    return;
  TGerador& g = Gerador;
  g.wGrupo(QStringLiteral("transporta"), QStringLiteral("X03"));
  // The document is skipped when blank, because a carrier may be identified by its name or address
  // alone.
  if (!cnpjcpf.isEmpty())
    g.wCampoCNPJCPF(QStringLiteral("X04"), QStringLiteral("X05"), t.CNPJCPF, true, true);
  texto(g, "X06", "xNome", 1, 60, 0, t.xNome, "Razão Social ou Nome");
  // ISENTO is a word the layout accepts in place of a number. It needs its own branch because the
  // digit extraction in the other one would reduce it to an empty text.
  if (t.IE.trimmed() == QLatin1String("ISENTO")) {
    texto(g, "X07", "IE", 2, 14, 0, t.IE, "Inscrição Estadual");
  } else {
    // Only the digits are written: 123.456.789 goes out as 123456789.
    texto(g, "X07", "IE", 2, 14, 0, ExtrairAlgarismos(t.IE), "Inscrição Estadual");
    // Checked only when the option asks for it, and against the carrier's state, since the rules
    // for the number differ from state to state. The check receives the text as typed, not the
    // extracted digits.
    if (Opcoes.ValidarInscricoes() && !t.IE.isEmpty() && !IECorreta(t.IE, t.UF))
      g.wAlerta(QStringLiteral("X07"), QStringLiteral("IE"), QStringLiteral("Inscrição Estadual"),
                MsgGerador::ConteudoInvalido());
  }
  texto(g, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
  texto(g, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do Município");
  // The state is optional for a carrier, so an empty one is neither written nor reported; veiculo,
  // in contrast, requires it.
  if (!uf.isEmpty()) {
    texto(g, "X10", "UF", 1, 2, 0, t.UF, "Sigla da UF");
    if (!SiglaUFConfere(t.UF))
      g.wAlerta(QStringLiteral("X10"), QStringLiteral("UF"), kDescUF, MsgGerador::ConteudoInvalido());
  }
  g.wGrupo(QStringLiteral("/transporta"));
}

void TNFeW::GerarRetTransp() {
  const TretTransp& r = NFe->Transp.retTransp;
  const Currency zero;
  // Any one of the six fields opens the group. After that all six are passed as required, so a
  // retention with only vServ = 100 still sends the remaining amounts, the CFOP and the city
  // through as required fields.
  if (!(r.vServ > zero || r.vBCRet > zero || r.pICMSRet > zero || r.vICMSRet > zero ||
        !r.CFOP.trimmed().isEmpty() || r.cMunFG > 0))
    return;
  TGerador& g = Gerador;
  g.wGrupo(QStringLiteral("retTransp"), QStringLiteral("X11"));
  g.wCampo(
      tcDe2, QStringLiteral("X12"), QStringLiteral("vServ"), 1, 15, 1, r.vServ,
      QStringLiteral(
          "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"));
  g.wCampo(tcDe2, QStringLiteral("X13"), QStringLiteral("vBCRet"), 1, 15, 1, r.vBCRet,
           QStringLiteral("BC da Retenção do ICMS"));
  g.wCampo(tcDe2, QStringLiteral("X14"), QStringLiteral("pICMSRet"), 1, 5, 1, r.pICMSRet,
           QStringLiteral("Alíquota da Retenção"));
  g.wCampo(tcDe2, QStringLiteral("X15"), QStringLiteral("vICMSRet"), 1, 15, 1, r.vICMSRet,
           QStringLiteral("Valor do ICMS Retido"));
  // The CFOP may be typed with a dot: 5.353 becomes 5353, which fits the fixed length of 4.
  g.wCampo(tcEsp, QStringLiteral("X16"), QStringLiteral("CFOP"), 4, 4, 1, ExtrairAlgarismos(r.CFOP),
           QStringLiteral("CFOP"));
  const QString descMun = QStringLiteral("Código do Município FG");
  g.wCampo(tcStr, QStringLiteral("X17"), QStringLiteral("cMunFG"), 7, 7, 1, QString::number(r.cMunFG),
           descMun);
  if (!CodigoMunicipioConfere(r.cMunFG))
    g.wAlerta(QStringLiteral("X17"), QStringLiteral("cMunFG"), descMun, MsgGerador::ConteudoInvalido());
  g.wGrupo(QStringLiteral("/retTransp"));
}

// Opened by any of plate, state or RNTC. With just an RNTC, veiculo still handles plate and state
// as required.
void TNFeW::GerarVeicTransp() {
  const TveicTransp& v = NFe->Transp.veicTransp;
  if (v.placa.trimmed().isEmpty() && v.UF.trimmed().isEmpty() && v.RNTC.trimmed().isEmpty()) return;
  Gerador.wGrupo(QStringLiteral("veicTransp"), QStringLiteral("X18"));
  veiculo(Gerador, v, "X19", "X20", "X21");
  Gerador.wGrupo(QStringLiteral("/veicTransp"));
}

void TNFeW::GerarReboque() {
  const TreboqueCollection& lista = NFe->Transp.Reboque;
  // The limit is checked before the loop and does not shorten it: with six trailers all six are
  // written.
  alertaMaximo(lista.Count(), 5, QStringLiteral("X22"), QStringLiteral("reboque"), QStringLiteral("Reboque"));
  for (int i = 0; i < lista.Count(); ++i) {
    Gerador.wGrupo(QStringLiteral("reboque"), QStringLiteral("X22"));
    veiculo(Gerador, *lista.Items(i), "X23", "X24", "X25");
    Gerador.wGrupo(QStringLiteral("/reboque"));
  }
}

// Each item of the list becomes a vol without any test for blank content, and qVol is required in
// it. An empty list writes nothing.
void TNFeW::GerarVol() {
  const TVolCollection& lista = NFe->Transp.Vol;
  TGerador& g = Gerador;
  for (int i = 0; i < lista.Count(); ++i) {
    const TVolCollectionItem& v = *lista.Items(i);
    g.wGrupo(QStringLiteral("vol"), QStringLiteral("X26"));
    g.wCampo(tcInt, QStringLiteral("X27"), QStringLiteral("qVol"), 1, 15, 1, v.qVol,
             QStringLiteral("Quantidade de volumes transportados"));
    texto(g, "X28", "esp", 1, 60, 0, v.esp, "Espécie dos volumes transportados");
    texto(g, "X29", "marca", 1, 60, 0, v.marca, "Marca dos volumes transportados");
    texto(g, "X30", "nVol", 1, 60, 0, v.nVol, "Numeração dos volumes transportados");
    g.wCampo(tcDe3, QStringLiteral("X31"), QStringLiteral("pesoL"), 1, 15, 0, v.pesoL,
             QStringLiteral("Peso Líquido (em kg)"));
    g.wCampo(tcDe3, QStringLiteral("X32"), QStringLiteral("pesoB"), 1, 15, 0, v.pesoB,
             QStringLiteral("Peso Bruto (em kg)"));
    // Passes the position in the list, not the volume's nVol text. It must run before the closing
    // of vol, because the seals are nested in their volume.
    GerarLacres(i);
    g.wGrupo(QStringLiteral("/vol"));
  }
}

// Here nVol is the zero-based index into Transp.Vol and has to be a valid one; GerarVol supplies
// it from its own loop. Each seal gets a lacres group of its own, with a required number.
void TNFeW::GerarLacres(int nVol) {
  const TLacresCollection& lista = NFe->Transp.Vol.Items(nVol)->Lacres;
  for (int i = 0; i < lista.Count(); ++i) {
    Gerador.wGrupo(QStringLiteral("lacres"), QStringLiteral("X33"));
    texto(Gerador, "X34", "nLacre", 1, 60, 1, lista.Items(i)->nLacre, "Número dos Lacres");
    Gerador.wGrupo(QStringLiteral("/lacres"));
  }
}
