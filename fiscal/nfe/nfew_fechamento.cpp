// NF-e writer: the closing groups of the note: additional information (observations and
// referenced processes), export, purchase, sugar-cane supply and the technical responsible.
#include "fiscal/nfe/nfew.h"
#include "fiscal/nfe/nfew_campos.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovdfeutil.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

using nfew::texto;

// One observation list (obsCont or obsFisco). The field name goes into the attribute escaped,
// so that a quote or an ampersand in it cannot break the document.
void observacoes(TGerador& g, const TNFeColecao<TobsCollectionItem>& lista, bool aparar, const char* tag,
                 const char* idGrupo, const char* idCampo, const char* idTexto, const char* descGrupo) {
  // Too many entries raise one alert and nothing more: a list of 12 still goes through the loop
  // and writes all 12 groups.
  if (lista.Count() > 10)
    g.wAlerta(QLatin1String(idGrupo), QLatin1String(tag), QString::fromUtf8(descGrupo),
              MsgGerador::MaximoOcorrencias(10));
  const QString grupo = QLatin1String(tag);
  const QString descCampo = QStringLiteral("Identificação do Campo");
  for (int i = 0; i < lista.Count(); ++i) {
    const TobsCollectionItem& o = *lista.Items(i);
    // The flag aparar affects only the text written into the attribute. The length check below
    // measures the trimmed name for both lists.
    const QString campo = aparar ? o.xCampo.trimmed() : o.xCampo;
    g.wGrupo(grupo + QStringLiteral(" xCampo=\"") + EscaparEntidadesXML(campo) + QLatin1Char('"'),
             QLatin1String(idGrupo));
    // The length is taken before escaping, so "A&B" counts as 3 characters. A name of 20 passes,
    // 21 raises TamanhoMaior, and a name made only of blanks counts as 0 and raises NenhumValor.
    // The opening tag is already written by then, so the entry stays in the document either way.
    const int tamanho = int(o.xCampo.trimmed().size());
    if (tamanho > 20)
      g.wAlerta(QLatin1String(idCampo), QStringLiteral("xCampo"), descCampo, MsgGerador::TamanhoMaior());
    else if (tamanho == 0)
      g.wAlerta(QLatin1String(idCampo), QStringLiteral("xCampo"), descCampo, MsgGerador::NenhumValor());
    texto(g, idTexto, "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
    // The closing tag is built from the bare group name, because an XML end tag cannot repeat the
    // xCampo attribute.
    g.wGrupo(QStringLiteral("/") + grupo);
  }
}

}  // namespace

// Writes infAdic only when there is something to put in it. Blank texts count as empty, but the
// lists are judged by item count alone, so a single observation with blank contents is enough to
// open the group.
void TNFeW::GerarInfAdic() {
  const TInfAdic& a = NFe->InfAdic;
  if (a.infAdFisco.trimmed().isEmpty() && a.infCpl.trimmed().isEmpty() && a.obsCont.Count() == 0 &&
      a.obsFisco.Count() == 0 && a.procRef.Count() == 0)
    return;
  Gerador.wGrupo(QStringLiteral("infAdic"), QStringLiteral("Z01"));
  texto(Gerador, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco,
        "Informações adicionais de interesse do Fisco");
  texto(Gerador, "Z03", "infCpl", 1, 5000, 0, a.infCpl,
        "Informações complementares de interesse do contribuinte");
  // These three calls write inside the infAdic group opened above, so they belong between its
  // opening and closing tags and in this order. An empty list writes nothing, which is why no test
  // precedes them.
  GerarObsCont();
  GerarObsFisco();
  GerarProcRef();
  Gerador.wGrupo(QStringLiteral("/infAdic"));
}

void TNFeW::GerarObsCont() {
  observacoes(Gerador, NFe->InfAdic.obsCont, false, "obsCont", "Z04", "Z05", "Z06",
              "Observações de interesse do contribuite");
}

void TNFeW::GerarObsFisco() {
  observacoes(Gerador, NFe->InfAdic.obsFisco, true, "obsFisco", "Z07", "Z08", "Z09",
              "Observações de interesse do fisco");
}

// Writes one procRef group per item. It relies on GerarInfAdic having opened infAdic and is not
// meant to be called alone.
void TNFeW::GerarProcRef() {
  const TprocRefCollection& lista = NFe->InfAdic.procRef;
  for (int i = 0; i < lista.Count(); ++i) {
    const TprocRefCollectionItem& p = *lista.Items(i);
    Gerador.wGrupo(QStringLiteral("procRef"), QStringLiteral("Z10"));
    texto(Gerador, "Z11", "nProc", 1, 60, 1, p.nProc, "Identificador do processo ou ato concessório");
    texto(Gerador, "Z12", "indProc", 1, 1, 1, IndicadorProcessoParaCodigo(p.indProc),
          "Indicador da origem do processo");
    Gerador.wGrupo(QStringLiteral("/procRef"));
  }
}

// The same two facts, state and place, live in different fields and tags depending on the layout.
// Versions 2.00 and 3.00 (200 and 300) read UFembarq and xLocEmbarq; from 310 on the source is
// UFSaidaPais and xLocExporta. Filling the pair that belongs to the other layout writes nothing.
void TNFeW::GerarExporta() {
  const TExporta& e = NFe->exporta;
  const char* descUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
  const char* descLocal = "Local onde ocorrerá o embarque dos produtos";
  const bool antigo = versao() < 310;
  const QString uf = antigo ? e.UFembarq : e.UFSaidaPais;
  const QString local = antigo ? e.xLocEmbarq : e.xLocExporta;
  // Either value alone opens the group, since the two trimmed texts are joined before the test.
  // xLocDespacho takes no part in this decision.
  if ((uf.trimmed() + local.trimmed()).isEmpty()) return;
  const char* tagUF = antigo ? "UFEmbarq" : "UFSaidaPais";
  Gerador.wGrupo(QStringLiteral("exporta"), QStringLiteral("ZA01"));
  texto(Gerador, "ZA02", tagUF, 2, 2, 1, uf, descUF);
  // The state has already been written when it is checked, so an unknown code stays in the XML and
  // the alert is added beside it, under the tag of the chosen layout.
  if (!SiglaUFConfere(uf))
    Gerador.wAlerta(QStringLiteral("ZA02"), QLatin1String(tagUF), QString::fromUtf8(descUF),
                    MsgGerador::ConteudoInvalido());
  texto(Gerador, "ZA03", antigo ? "xLocEmbarq" : "xLocExporta", 1, 60, 1, local, descLocal);
  if (!antigo) texto(Gerador, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Local de Despacho");
  Gerador.wGrupo(QStringLiteral("/exporta"));
}

// One filled text among the three is enough to open the group; blanks count as empty.
void TNFeW::GerarCompra() {
  const TCompra& c = NFe->compra;
  if ((c.xNEmp.trimmed() + c.xPed.trimmed() + c.xCont.trimmed()).isEmpty()) return;
  Gerador.wGrupo(QStringLiteral("compra"), QStringLiteral("ZB01"));
  texto(Gerador, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
  texto(Gerador, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
  texto(Gerador, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
  Gerador.wGrupo(QStringLiteral("/compra"));
}

// Sugar-cane supply. The group depends on the season, the reference month and the two lists; the
// totals are not looked at, so a note that has only qTotMes or vFor filled writes no cana group.
void TNFeW::GerarCana() {
  const TCana& c = NFe->cana;
  if (c.safra.trimmed().isEmpty() && c.ref.trimmed().isEmpty() && c.fordia.Count() == 0 &&
      c.deduc.Count() == 0)
    return;
  TGerador& g = Gerador;
  g.wGrupo(QStringLiteral("cana"), QStringLiteral("ZC01"));
  texto(g, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
  texto(g, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
  // The daily supplies come before the quantity totals and the deductions before the value totals,
  // so the two list calls cannot be moved together. The totals are written as the note holds them;
  // nothing here adds up the lists to derive or compare them.
  GerarForDia();
  g.wCampo(tcDe10, QStringLiteral("ZC07"), QStringLiteral("qTotMes"), 1, 21, 1, c.qTotMes,
           QStringLiteral("Quantidade Total do Mês"));
  g.wCampo(tcDe10, QStringLiteral("ZC08"), QStringLiteral("qTotAnt"), 1, 21, 1, c.qTotAnt,
           QStringLiteral("Quantidade Total Anterior"));
  g.wCampo(tcDe10, QStringLiteral("ZC09"), QStringLiteral("qTotGer"), 1, 21, 1, c.qTotGer,
           QStringLiteral("Quantidade Total Geral"));
  GerarDeduc();
  g.wCampo(tcDe2, QStringLiteral("ZC13"), QStringLiteral("vFor"), 1, 15, 1, c.vFor,
           QStringLiteral("Valor dos Fornecimentos"));
  g.wCampo(tcDe2, QStringLiteral("ZC14"), QStringLiteral("vTotDed"), 1, 15, 1, c.vTotDed,
           QStringLiteral("Valor Total da Dedução"));
  g.wCampo(tcDe2, QStringLiteral("ZC15"), QStringLiteral("vLiqFor"), 1, 15, 1, c.vLiqFor,
           QStringLiteral("Valor Líquido dos Fornecimentos"));
  g.wGrupo(QStringLiteral("/cana"));
}

// A list of 32 days raises one alert through alertaMaximo and all 32 are still written.
void TNFeW::GerarForDia() {
  const TForDiaCollection& lista = NFe->cana.fordia;
  alertaMaximo(lista.Count(), 31, QStringLiteral("ZC04"), QStringLiteral("forDia"),
               QStringLiteral("Grupo de Fornecimento diário de cana"));
  for (int i = 0; i < lista.Count(); ++i) {
    const TForDiaCollectionItem& f = *lista.Items(i);
    // The day is an attribute of the opening tag, so only the quantity is a child element; the
    // closing tag below carries the name alone.
    Gerador.wGrupo(QStringLiteral("forDia dia=\"%1\"").arg(f.dia), QStringLiteral("ZC04"));
    Gerador.wCampo(tcDe10, QStringLiteral("ZC06"), QStringLiteral("qtde"), 11, 21, 1, f.qtde,
                   QStringLiteral("Quantidade"));
    Gerador.wGrupo(QStringLiteral("/forDia"));
  }
}

// Works like GerarForDia with a limit of 10, but each entry holds its description and value as
// child elements.
void TNFeW::GerarDeduc() {
  const TDeducCollection& lista = NFe->cana.deduc;
  alertaMaximo(lista.Count(), 10, QStringLiteral("ZC10"), QStringLiteral("deduc"),
               QStringLiteral("Grupo de Deduções – Taxas e Contribuições"));
  for (int i = 0; i < lista.Count(); ++i) {
    const TDeducCollectionItem& d = *lista.Items(i);
    Gerador.wGrupo(QStringLiteral("deduc"), QStringLiteral("ZC10"));
    texto(Gerador, "ZC11", "xDed", 1, 60, 1, d.xDed, "Descrição da Dedução");
    Gerador.wCampo(tcDe2, QStringLiteral("ZC12"), QStringLiteral("vDed"), 1, 15, 1, d.vDed,
                   QStringLiteral("Valor da Dedução"));
    Gerador.wGrupo(QStringLiteral("/deduc"));
  }
}

// The CNPJ decides whether the group exists: without it the contact data and the CSRT fields are
// left out, even if filled.
void TNFeW::GerarInfRespTec() {
  const TinfRespTec& r = NFe->infRespTec;
  if (r.CNPJ.isEmpty()) return;
  Gerador.wGrupo(QStringLiteral("infRespTec"), QStringLiteral("#081"));
  Gerador.wCampoCNPJ(QStringLiteral("#082"), r.CNPJ, 1058, true);
  texto(Gerador, "#083", "xContato", 2, 60, 1, r.xContato, "Nome do Contato");
  texto(Gerador, "#084", "email", 6, 60, 1, r.email, "Endereço de Email");
  texto(Gerador, "#085", "fone", 7, 12, 1, r.fone, "Telefone");
  // Identifier and hash go together, so both the number and the CSRT text must be set on the
  // writer. If one is absent the group is still written, with contact data only.
  if (IdCSRT != 0 && !CSRT.isEmpty()) {
    Gerador.wCampo(tcInt, QStringLiteral("#086"), QStringLiteral("idCSRT"), 2, 2, 1, IdCSRT,
                   QStringLiteral("Identificador CSRT - Código de Segurança do Responsável Técnico"));
    // The CSRT itself is not written, only its digest combined with FChaveNFe, so the access key
    // must be composed before this method runs. A SHA-1 digest has 20 bytes, which Base64 turns
    // into 28 characters; hence the fixed length.
    texto(Gerador, "#087", "hashCSRT", 28, 28, 1, ResumoSHA1Base64(CSRT, FChaveNFe),
          "Hash do CSRT - Código de Segurança do Responsável Técnico");
  }
  Gerador.wGrupo(QStringLiteral("/infRespTec"));
}
