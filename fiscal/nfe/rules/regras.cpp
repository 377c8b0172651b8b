/*
 * Checks a note against the tax authority's business rules and gathers the rejection messages that
 * apply. ValidarRegrasdeNegocios hands one Contexto to each rule group in turn: general rules,
 * those of the note's model, authorized documents, items and payments. Every c.falha call takes
 * the condition of the fault, not of the correct case, together with its message. A failed rule
 * does not stop the checking, so one run lists all the problems found, in the order of the calls.
 * ChaveConfere rebuilds the access key from the note's fields for one of the general rules.
 */
#include "fiscal/nfe/rules/regras.h"

#include "fiscal/nfe/rules/regras_interno.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovtexto.h"

namespace nferegras {

// Text made only of blanks counts as empty, unlike in the rules below that call isEmpty directly.
bool vazio(const QString& s) { return s.trimmed().isEmpty(); }

// Punctuation does not count, so a CPF gives 11 and a numeric CNPJ 14 whether formatted or not.
// The rules use this number to choose the validator.
int digitos(const QString& s) { return int(ExtrairAlgarismos(s.trimmed()).length()); }

// The first two digits of an IBGE municipality code are its state: 3550308 gives 35. An unset code
// of 0 gives 0.
int prefixoUF(int cMun) { return QString::number(cMun).left(2).toInt(); }

namespace {

// A plain number of days, the unit in which date values are subtracted below.
const double kTrintaDias = 30.0;

// Rules applied to every model. Those specific to the NFC-e or to the NF-e belong in regrasNFCe or
// regrasNFe.
void regrasGerais(Contexto& c) {
  const TNFe& n = c.nfe;
  const TIde& ide = n.Ide;
  const TEmit& emi = n.Emit;
  const TDest& dest = n.Dest;
  const TTransporta& transp = n.Transp.Transporta;
  // 3.10 has no exact binary form; the tiny margin keeps a version that was read as a hair below
  // it from being refused.
  c.falha(n.infNFe.Versao() < 3.10 - 1e-9, "701-Rejeição: Versão inválida");
  // This compares the key with the note's fields. Its check digit is a separate rule further down,
  // so a key can fail one and pass the other.
  c.falha(!ChaveConfere(n),
          "502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos "
          "correspondentes");
  c.falha(!CodigoDFeAceito(ide.cNF, ide.nNF), "897-Rejeição: Código numérico em formato inválido ");
  c.falha(QString::number(emi.EnderEmit.cMun).left(2) != QString::number(c.config.UFCodigo),
          "226-Rejeição: Código da UF do Emitente diverge da UF autorizadora");
  c.falha(ide.dEmi.value() > c.R.value(),
          "703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento");
  c.falha(c.R.value() - ide.dEmi.value() > kTrintaDias, "228-Rejeição: Data de Emissão muito atrasada");
  c.falha(!ChaveAcessoConfere(n.infNFe.ID),
          "253-Rejeição: Digito Verificador da chave de acesso composta inválida");
  c.falha(!CodigoMunicipioConfere(ide.cMunFG),
          "270-Rejeição: Código Município do Fato Gerador: dígito inválido");
  c.falha(prefixoUF(ide.cMunFG) != CodigoIBGEDaUF(emi.EnderEmit.UF),
          "271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente");
  const auto fe = c.config.FormaEmissao;
  // These three rules match the note's emission type with the configured mode. Normal mode refuses
  // the SCAN and SVC types, SCAN mode accepts only SCAN, and either SVC mode accepts both SVC
  // types.
  c.falha((ide.tpEmis == teSCAN || ide.tpEmis == teSVCAN || ide.tpEmis == teSVCRS) && fe == teNormal,
          "570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC");
  c.falha(fe == teSCAN && ide.tpEmis != teSCAN,
          "571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN");
  c.falha((fe == teSVCAN || fe == teSVCRS) && ide.tpEmis != teSVCAN && ide.tpEmis != teSVCRS,
          "713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada");
  c.falha(
      ide.tpAmb != c.config.Ambiente,
      "252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere "
      "do ambiente do Web Service)");
  c.falha((ide.procEmi == peAvulsaFisco || ide.procEmi == peAvulsaContribuinte) && ide.tpEmis != teNormal,
          "370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido");
  // A contingency date of 0 means not informed. Normal emission must have neither the date nor the
  // justification.
  c.falha(ide.tpEmis == teNormal && (!ide.xJust.isEmpty() || ide.dhCont.value() != 0),
          "556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal");
  c.falha((ide.tpEmis == teContingencia || ide.tpEmis == teFSDA || ide.tpEmis == teOffLine) &&
              ide.xJust.isEmpty(),
          "557-A Justificativa de entrada em contingência deve ser informada");
  c.falha(ide.dhCont.value() > c.R.value(),
          "558-Rejeição: Data de entrada em contingência posterior a data de recebimento");
  // The test for a positive date matters: an unset date of 0 would otherwise appear to be many
  // years late. The rule before it needs no such test, since 0 is never later than the receipt.
  c.falha(ide.dhCont.value() > 0 && c.R.value() - ide.dhCont.value() > kTrintaDias,
          "569-Rejeição: Data de entrada em contingência muito atrasada");
  c.falha(!CPFouCNPJCorreto(emi.CNPJCPF), "207-Rejeição: CNPJ do emitente inválido");
  c.falha(!CodigoMunicipioConfere(emi.EnderEmit.cMun),
          "272-Rejeição: Código Município do Emitente: dígito inválido");
  c.falha(prefixoUF(emi.EnderEmit.cMun) != CodigoIBGEDaUF(emi.EnderEmit.UF),
          "273-Rejeição: Código Município do Emitente: difere da UF do emitente");
  c.falha(emi.IE.isEmpty(), "229-Rejeição: IE do emitente não informada");
  c.falha(!IECorreta(emi.IE, emi.EnderEmit.UF), "209-Rejeição: IE do emitente inválida ");
  // Only a number of CNPJ size is checked here. The recipient's CPF is checked in regrasNFe, so
  // that rule does not reach an NFC-e.
  c.falha(digitos(dest.CNPJCPF) > 13 && !CNPJCorreto(dest.CNPJCPF),
          "208-Rejeição: CNPJ do destinatário inválido");

  const TLocal& ret = n.Retirada;
  // 9999999 is the municipality code for places abroad, which go with the state "EX".
  c.falha(ret.UF == "EX" && ret.cMun != 9999999,
          "513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"");
  // The pickup place is optional. Testing xMun first keeps an absent one, whose code is 0, from
  // failing the check digit; the next rule looks at UF and cMun for the same reason.
  c.falha(ret.UF != "EX" && !ret.xMun.isEmpty() && !CodigoMunicipioConfere(ret.cMun),
          "276-Rejeição: Código Município do Local de Retirada: dígito inválido");
  c.falha(!ret.UF.isEmpty() && ret.cMun > 0 && prefixoUF(ret.cMun) != CodigoIBGEDaUF(ret.UF),
          "277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada");
  const TLocal& ent = n.Entrega;
  // The delivery place follows the same three rules as the pickup place.
  c.falha(ent.UF == "EX" && ent.cMun != 9999999,
          "515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\"");
  c.falha(ent.UF != "EX" && !ent.xMun.isEmpty() && !CodigoMunicipioConfere(ent.cMun),
          "278-Rejeição: Código Município do Local de Entrega: dígito inválido");
  c.falha(!ent.UF.isEmpty() && ent.cMun > 0 && prefixoUF(ent.cMun) != CodigoIBGEDaUF(ent.UF),
          "279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega");

  // The digit count selects the validator, so an 11-digit number is judged as a CPF and a 14-digit
  // one as a CNPJ. A blank document skips both, as the carrier is optional.
  c.falha(!vazio(transp.CNPJCPF) && digitos(transp.CNPJCPF) > 13 && !CNPJCorreto(transp.CNPJCPF),
          "542-Rejeição: CNPJ do Transportador inválido");
  c.falha(!vazio(transp.CNPJCPF) && digitos(transp.CNPJCPF) < 12 && !CPFCorreto(transp.CNPJCPF),
          "543-Rejeição: CPF do Transportador inválido");
  // The format of a state registration depends on the state, so one given without UF cannot be
  // verified.
  c.falha(!vazio(transp.IE) && vazio(transp.UF), "559-Rejeição: UF do Transportador não informada");
  c.falha(!vazio(transp.IE) && !IECorreta(transp.IE, transp.UF),
          "544-Rejeição: IE do Transportador inválida");
}

// Rules for the consumer note. Home delivery (domicilio) is the exception that runs through them:
// it permits freight and carrier data, which are otherwise refused, and in return demands a
// carrier and an address.
void regrasNFCe(Contexto& c) {
  const TNFe& n = c.nfe;
  const TIde& ide = n.Ide;
  const TTransp& tr = n.Transp;
  const TTransporta& t = tr.Transporta;
  const bool domicilio = ide.indPres == pcEntregaDomicilio;
  const QString uf = n.Emit.EnderEmit.UF;
  // 600.0 / 86400.0 is ten minutes as a fraction of a day. Only the types transmitted at once are
  // held to this limit; a note issued in off-line contingency is sent later by nature.
  c.falha(
      ide.dEmi.value() < c.R.value() - 600.0 / 86400.0 &&
          (ide.tpEmis == teNormal || ide.tpEmis == teSCAN || ide.tpEmis == teSVCAN || ide.tpEmis == teSVCRS),
      "704-Rejeição: NFC-e com Data-Hora de emissão atrasada");
  // A date of 0 means not informed.
  c.falha(ide.dSaiEnt.value() != 0, "705-Rejeição: NFC-e com data de entrada/saída");
  c.falha(ide.tpNF == tnEntrada, "706-Rejeição: NFC-e para operação de entrada");
  c.falha(ide.idDest != doInterna, "707-NFC-e para operação interestadual ou com o exterior");
  // The counterpart in regrasNFe refuses exactly these two print formats, so a format fits one
  // model or the other.
  c.falha(ide.tpImp != tiNFCe && ide.tpImp != tiMsgEletronica,
          "709-Rejeição: NFC-e com formato de DANFE inválido");
  c.falha(ide.tpEmis == teOffLine && uf == "SP", "712-Rejeição: NF-e com contingência off-line");
  c.falha(ide.tpEmis == teSCAN, "782-Rejeição: NFC-e não é autorizada pelo SCAN");
  c.falha(ide.tpEmis == teSVCAN || ide.tpEmis == teSVCRS, "783-Rejeição: NFC-e não é autorizada pela SVC");
  c.falha(ide.finNFe != fnNormal, "715-Rejeição: Rejeição: NFC-e com finalidade inválida");
  c.falha(ide.indFinal == cfNao, "716-Rejeição: NFC-e em operação não destinada a consumidor final");
  c.falha(ide.indPres != pcPresencial && !domicilio, "717-Rejeição: NFC-e em operação não presencial");
  c.falha(domicilio && uf == "XX", "785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF");
  c.falha(ide.NFref.Count() > 0, "708-Rejeição: NFC-e não pode referenciar documento fiscal");
  c.falha(!vazio(n.Emit.IEST), "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário");
  // Either address is enough: the rule fails only when both the delivery place and the recipient
  // lack a street.
  c.falha(domicilio && vazio(n.Entrega.xLgr) && vazio(n.Dest.EnderDest.xLgr),
          "787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário");
  c.falha(n.Dest.indIEDest != inNaoContribuinte,
          "789-Rejeição: NFC-e para destinatário contribuinte de ICMS");
  c.falha(!vazio(n.Dest.IE), "729-Rejeição: NFC-e com informação da IE do destinatário");
  c.falha(!vazio(n.Dest.ISUF), "730-Rejeição: NFC-e com Inscrição Suframa");
  c.falha(tr.modFrete != mfSemFrete && !domicilio, "753-Rejeição: NFC-e com Frete");
  // Without home delivery, a single filled carrier field is enough to fail. With it, the next
  // carrier rule requires document and name.
  c.falha(!domicilio && (!vazio(t.CNPJCPF) || !vazio(t.xNome) || !vazio(t.IE) || !vazio(t.xEnder) ||
                         !vazio(t.xMun) || !vazio(t.UF)),
          "754-Rejeição: NFC-e com dados do Transportador");
  c.falha(domicilio && (vazio(t.CNPJCPF) || vazio(t.xNome)),
          "786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador");
  const TretTransp& rt = tr.retTransp;
  c.falha(rt.vServ > 0 || rt.vBCRet > 0 || rt.pICMSRet > 0 || rt.vICMSRet > 0 || !vazio(rt.CFOP) ||
              rt.cMunFG >= 1,
          "755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte");
  c.falha(!vazio(tr.veicTransp.placa) || !vazio(tr.veicTransp.UF) || !vazio(tr.veicTransp.RNTC),
          "756-Rejeição: NFC-e com dados do veículo de Transporte");
  c.falha(tr.Reboque.Count() > 0, "757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte");
  c.falha(!vazio(tr.vagao), "758-Rejeição: NFC-e com dados do Vagão de Transporte");
  c.falha(!vazio(tr.balsa), "759-Rejeição: NFC-e com dados da Balsa de Transporte");
  const TFat& fat = n.Cobr.Fat;
  c.falha(!vazio(fat.nFat) || fat.vOrig > 0 || fat.vDesc > 0 || fat.vLiq > 0 || n.Cobr.Dup.Count() > 0,
          "760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)");
  c.falha(n.pag.Count() == 0, "769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento");
  // The three texts are joined only to test them together; one that is filled makes the result
  // non-empty.
  c.falha(!(n.compra.xNEmp.trimmed() + n.compra.xPed.trimmed() + n.compra.xCont.trimmed()).isEmpty(),
          "762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)");
  c.falha(!vazio(n.cana.safra) || !vazio(n.cana.ref) || n.cana.fordia.Count() > 0 || n.cana.deduc.Count() > 0,
          "763-Rejeição: NFC-e com dados de aquisição de Cana");
}

// Billing rules, reached from regrasNFe only for layout 4.00 and for normal or complementary
// notes. An invoice whose values are all zero passes the first two rules: 0 is not above 0, and 0
// equals 0 - 0.
void regrasCobranca(Contexto& c) {
  const TNFe& n = c.nfe;
  const TFat& fat = n.Cobr.Fat;
  c.falha(fat.vDesc > fat.vOrig,
          "895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura");
  c.falha(fat.vLiq != fat.vOrig - fat.vDesc,
          "896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto");
  // The time of day is dropped so that a parcel due on the day of issue passes. A note issued at
  // 14:30 would otherwise be later than a due date stored as midnight of the same day.
  const double dataEmissao = n.Ide.dEmi.DateOf().value();
  // Starting from the issue date gives the first parcel something to be compared with. If it falls
  // due earlier, both date messages appear.
  double anterior = dataEmissao;
  Currency soma;
  for (int i = 0; i < n.Cobr.Dup.Count(); ++i) {
    const TDupCollectionItem& d = *n.Cobr.Dup[i];
    soma += d.vDup;
    c.falha(d.nDup.isEmpty(), "857-Rejeição: Número da parcela inválido ou não informado");
    c.falha(d.dVenc.value() < dataEmissao,
            "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão");
    // Parcels must be listed by due date; equal dates are accepted.
    c.falha(d.dVenc.value() < anterior,
            "867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da "
            "parcela anterior");
    anterior = d.dVenc.value();
  }
  // Without parcels the sum is 0 and would fail against any invoice value, so the rule is skipped.
  // For an original value of 100 and a discount of 10, three parcels of 30 reach the required 90,
  // while two give 60 and fail.
  if (n.Cobr.Dup.Count() > 0)
    c.falha((fat.vLiq > 0 && fat.vLiq > soma) || soma < fat.vOrig - fat.vDesc,
            "872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura");
}

// Rules for the NF-e proper, model 55. Several are the reverse of an NFC-e rule, such as print
// format and home delivery.
void regrasNFe(Contexto& c) {
  const TNFe& n = c.nfe;
  const TIde& ide = n.Ide;
  const TDest& dest = n.Dest;
  const QString ufEmit = n.Emit.EnderEmit.UF;
  const double saida = ide.dSaiEnt.value();
  // An unset date is 0 and makes this difference negative, so no extra test is needed. The two
  // rules that follow have to exclude 0 themselves.
  c.falha(saida - c.R.value() > kTrintaDias, "504-Rejeição: Data de Entrada/Saída posterior ao permitido");
  c.falha(saida != 0 && c.R.value() - saida > kTrintaDias,
          "505-Rejeição: Data de Entrada/Saída anterior ao permitido");
  c.falha(saida != 0 && saida < ide.dEmi.value(), "506-Rejeição: Data de Saída menor que a Data de Emissão");
  c.falha(ide.tpImp == tiNFCe || ide.tpImp == tiMsgEletronica,
          "710-Rejeição: NF-e com formato de DANFE inválido");
  c.falha(ide.tpEmis == teOffLine, "711-Rejeição: NF-e com contingência off-line");
  const bool complementar = ide.finNFe == fnComplementar;
  // A complementary note must refer to exactly one note. None and several have separate messages,
  // and the checks on the reference itself run only when there is just one.
  c.falha(complementar && ide.NFref.Count() == 0,
          "254-Rejeição: NF-e complementar não possui NF referenciada");
  c.falha(complementar && ide.NFref.Count() > 1,
          "255-Rejeição: NF-e complementar possui mais de uma NF referenciada");
  if (complementar && ide.NFref.Count() == 1) {
    const TNFrefCollectionItem& r = *ide.NFref[0];
    // The reference can be of either kind, so an empty document is passed over instead of being
    // compared with the emitter's.
    c.falha((!r.RefNF.CNPJ.isEmpty() && r.RefNF.CNPJ != n.Emit.CNPJCPF) ||
                (!r.RefNFP.CNPJCPF.isEmpty() && r.RefNFP.CNPJCPF != n.Emit.CNPJCPF),
            "269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada");
    const int uf = CodigoIBGEDaUF(ufEmit);
    // A number above 0 shows which kind of reference is filled; only that one has its state
    // compared.
    c.falha((r.RefNF.nNF > 0 && r.RefNF.cUF != uf) || (r.RefNFP.nNF > 0 && r.RefNFP.cUF != uf),
            "678-Rejeição: NF referenciada com UF diferente da NF-e complementar");
  }
  c.falha(ide.finNFe == fnDevolucao && ide.NFref.Count() == 0,
          "321-Rejeição: NF-e devolução não possui NF referenciada");
  c.falha(ide.indPres == pcEntregaDomicilio,
          "794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio");
  const int dd = digitos(dest.CNPJCPF);
  // Covers 1 to 11 digits; a CNPJ was already checked in regrasGerais. A recipient without a
  // number passes here, and the next rule requires one for interstate operations.
  c.falha(dd >= 1 && dd < 12 && !CPFCorreto(dest.CNPJCPF), "237-Rejeição: CPF do destinatário inválido");
  c.falha(ide.idDest == doInterestadual && vazio(dest.CNPJCPF),
          "721-Rejeição: Operação interestadual deve informar CNPJ ou CPF");
  c.falha(ide.idDest == doInterna && !vazio(dest.idEstrangeiro) && ide.indFinal != cfConsumidorFinal,
          "723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final");
  c.falha(vazio(dest.xNome), "724-Rejeição: NF-e sem o nome do destinatário");
  c.falha(vazio(dest.EnderDest.xLgr), "726-Rejeição: NF-e sem a informação de endereço do destinatário");
  const QString ufDest = dest.EnderDest.UF;
  c.falha(
      ufDest == "EX" && dest.EnderDest.cMun != 9999999,
      "509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior");
  // These rules hold the destination type against the recipient's state: abroad needs "EX",
  // interstate forbids it, and an internal operation needs the emitter's own state unless the
  // buyer was present in person.
  c.falha(ide.idDest == doExterior && ufDest != "EX",
          "727-Rejeição: Operação com Exterior e UF diferente de EX");
  c.falha(ide.idDest == doInterestadual && ufDest == "EX",
          "771-Rejeição: Operação Interestadual e UF de destino com EX");
  c.falha(ide.idDest == doInterna && ufDest != ufEmit && ide.indPres != pcPresencial,
          "773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial");
  c.falha(ide.idDest == doExterior && dest.indIEDest != inNaoContribuinte,
          "790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS");
  // The payment group changes with the layout: c.v400() makes it mandatory, and without it the
  // group is refused.
  c.falha(!c.v400() && n.pag.Count() > 0,
          "768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento");
  c.falha(c.v400() && n.pag.Count() == 0, "769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento");
  c.falha(
      c.v400() && ide.indPres == pcPresencialForaEstabelecimento && ide.NFref.Count() == 0,
      "864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF "
      "referenciada");
  const TveicTransp& v = n.Transp.veicTransp;
  c.falha(c.v400() && ide.idDest == doInterestadual &&
              (!vazio(v.placa) || !vazio(v.UF) || !vazio(v.RNTC) || n.Transp.Reboque.Count() > 0),
          "868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados");
  // Returns and the remaining purposes skip the billing rules.
  if (c.v400() && (ide.finNFe == fnNormal || complementar)) regrasCobranca(c);
}

// Each document allowed to download the XML is judged by its digit count: up to 11 as a CPF, above
// that as a CNPJ. An entry without digits also goes to the CPF check.
void regrasAutorizados(Contexto& c) {
  for (int i = 0; i < c.nfe.autXML.Count(); ++i) {
    const QString doc = c.nfe.autXML[i]->CNPJCPF;
    const int d = digitos(doc);
    c.falha(d <= 11 && !CPFCorreto(doc), "325-Rejeição: CPF autorizado para download inválido");
    c.falha(d > 11 && !CNPJCorreto(doc), "323-Rejeição: CNPJ autorizado para download inválido");
  }
}

}  // namespace
}  // namespace nferegras

bool ChaveConfere(const TNFe& nfe) {
  // Extracting the digits and putting "NFe" back makes an ID with or without the prefix compare
  // alike.
  const QString k = "NFe" + ExtrairAlgarismos(nfe.infNFe.ID);
  const TIde& ide = nfe.Ide;
  const QString ano = NumeroComZeros(ide.dEmi.Year(), 4).right(2);
  // The key's layout: state 2, year and month 4, emitter 14, model 2, series 3, number 9, emission
  // type 1 and code 8 digits, 43 in all. The 44th is the check digit, which is not compared here.
  // An emitter's CPF is filled with three zeros on the left to reach 14. The order of this list is
  // the order in the key.
  const QString partes[] = {
      NumeroComZeros(ide.cUF, 2),          ano,
      NumeroComZeros(ide.dEmi.Month(), 2), CompletarEsquerda(ExtrairAlgarismos(nfe.Emit.CNPJCPF), 14, u'0'),
      NumeroComZeros(ide.modelo, 2),       NumeroComZeros(ide.serie, 3),
      NumeroComZeros(ide.nNF, 9),          TipoEmissaoParaCodigo(ide.tpEmis),
      NumeroComZeros(ide.cNF, 8),
  };
  int pos = 3;  // zero-based start of character 4
  for (const QString& p : partes) {
    // If the key is too short, mid returns less than the part's length, so the comparison fails
    // without a separate length test. After the state, pos goes from 3 to 5, and after the year to
    // 7.
    if (k.mid(pos, p.length()) != p) return false;
    pos += int(p.length());
  }
  return true;
}

bool ValidarRegrasdeNegocios(const TNFe& nfe, const TNFeRegrasConfig& config, TDateTime agora,
                             QString& erros) {
  using namespace nferegras;
  // The reference time is set 300 seconds, five minutes, ahead of agora. With agora at 10:00 it is
  // 10:05, which leaves room for a small difference between clocks before a note counts as issued
  // in the future.
  Contexto c{nfe, config, TDateTime(agora.value() + 300.0 / 86400.0), {}};
  regrasGerais(c);
  // The model-specific groups depend on the note's model, while the groups after them run for
  // every note.
  if (c.nfce()) regrasNFCe(c);
  if (c.nfe55()) regrasNFe(c);
  regrasAutorizados(c);
  regrasDosItens(c);
  regrasDosPagamentos(c);
  // Cleared before the result is known, so that a valid note does not leave the caller with
  // messages from an earlier check.
  erros.clear();
  if (c.mensagens.isEmpty()) return true;
  // The heading carries the note's number, and each message then gets its own CR LF line in the
  // order it was recorded.
  erros = "Erro(s) nas Regras de negócios da nota: " + QString::number(nfe.Ide.nNF) + "\r\n";
  for (const QString& m : c.mensagens) erros += m + "\r\n";
  return false;
}
