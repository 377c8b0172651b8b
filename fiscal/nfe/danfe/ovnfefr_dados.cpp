// The datasets of the DANFE report data: creation, field definitions and the order of the fills.
#include "fiscal/nfe/danfe/ovnfefr_dados.h"

#include "fiscal/nfe/danfe/ovnfefr_dados_interno.h"

namespace {

using T = TOvTipoCampo;

// Builds the in-memory tables that the prints read and sets the sequence in which a note fills
// them. The constant arrays describe the fields of each table, definir turns one array into field
// definitions, and the constructor creates the tables and has the sixteen note tables defined and
// opened empty. The event and voiding tables exist from the start too, but get their fields from
// their own two methods. Control then passes to CarregaDadosNFe, which runs the fills, while the
// page code finds tables by accessor, by index or by name. The object owns every table, and the
// cds pointers only refer to them.
struct Campo {
  // Plain ASCII text, since definir converts it with fromLatin1.
  const char* nome;
  TOvTipoCampo tipo;
  // Length in characters for text fields; the entries of the other types carry 0, because their
  // size follows from the type.
  int tamanho;
};

// One-letter names keep the field tables below readable as columns. B is used for long text
// without a fixed length and P only for the QR-code picture.
constexpr TOvTipoCampo S = T::ftString, R = T::ftFloat, I = T::ftInteger, D = T::ftDateTime, B = T::ftBlob,
                       P = T::ftGraphic;

// Codes such as cUF or TpAmb are kept as text, so leading zeros survive. Chave is wider than the
// 44 digits of an access key: split into groups of four it takes 44 + 10 blanks = 54 characters,
// which fits in 60.
const Campo kIdentificacao[] = {{"Id", S, 44},
                                {"Versao", R, 0},
                                {"Chave", S, 60},
                                {"cUF", S, 2},
                                {"cNF", S, 9},
                                {"NatOp", S, 60},
                                {"IndPag", S, 1},
                                {"Mod_", S, 2},
                                {"Serie", S, 3},
                                {"NNF", S, 11},
                                {"DEmi", S, 19},
                                {"DSaiEnt", S, 10},
                                {"TpNF", S, 1},
                                {"CMunFG", S, 7},
                                {"TpImp", S, 1},
                                {"TpEmis", S, 1},
                                {"CDV", S, 1},
                                {"TpAmb", S, 1},
                                {"FinNFe", S, 1},
                                {"ProcEmi", S, 1},
                                {"VerProc", S, 6},
                                {"HoraSaida", S, 10},
                                {"MensagemFiscal", S, 200},
                                {"URL", S, 1000}};

// The widths of the document fields leave room for punctuation: a CNPJ has 14 digits and 4
// separators, which makes 18, and a CEP has 8 digits and a hyphen, which makes 9.
const Campo kEmitente[] = {
    {"CNPJ", S, 18}, {"XNome", S, 60},   {"XFant", S, 60}, {"XLgr", S, 60},      {"Nro", S, 60},
    {"XCpl", S, 60}, {"XBairro", S, 60}, {"CMun", S, 7},   {"XMun", S, 60},      {"UF", S, 2},
    {"CEP", S, 9},   {"CPais", S, 4},    {"XPais", S, 60}, {"Fone", S, 15},      {"IE", S, 15},
    {"IM", S, 15},   {"IEST", S, 15},    {"CRT", S, 1},    {"DESCR_CST", S, 30}, {"DADOS_ENDERECO", S, 1000}};

// CNPJCPF is sized for the longer of the two documents: a punctuated CNPJ takes 18 characters, a
// punctuated CPF 14.
const Campo kDestinatario[] = {
    {"CNPJCPF", S, 18}, {"XNome", S, 60}, {"XLgr", S, 60}, {"Nro", S, 60}, {"XCpl", S, 60},
    {"XBairro", S, 60}, {"CMun", S, 7},   {"XMun", S, 60}, {"UF", S, 2},   {"CEP", S, 9},
    {"CPais", S, 4},    {"XPais", S, 60}, {"Fone", S, 15}, {"IE", S, 18},  {"Consumidor", S, 150}};

// Shared by LocalRetirada and LocalEntrega, so a field added or resized here changes both tables.
const Campo kLocal[] = {{"CNPJ", S, 18},    {"XLgr", S, 60}, {"Nro", S, 60},  {"XCpl", S, 60},
                        {"XBairro", S, 60}, {"CMun", S, 7},  {"XMun", S, 60}, {"UF", S, 2},
                        {"XNome", S, 60},   {"CEP", S, 9},   {"CPais", S, 4}, {"XPais", S, 60},
                        {"Fone", S, 15},    {"IE", S, 15}};

const Campo kTransportador[] = {{"ModFrete", S, 20}, {"CNPJCPF", S, 18}, {"XNome", S, 60}, {"IE", S, 15},
                                {"XEnder", S, 60},   {"XMun", S, 60},    {"UF", S, 2}};

const Campo kVeiculo[] = {{"PLACA", S, 8}, {"UF", S, 2}, {"RNTC", S, 20}};

// Quantity and weights are real numbers, but NVol is text because the numbering of volumes may
// hold letters or ranges.
const Campo kVolumes[] = {{"QVol", R, 0},  {"Esp", S, 60},  {"Marca", S, 60},
                          {"NVol", S, 60}, {"PesoL", R, 0}, {"PesoB", R, 0}};

// DVenc is text, not a date field: its 10 characters fit a date written as dd/mm/yyyy.
const Campo kDuplicatas[] = {{"NDup", S, 60}, {"DVenc", S, 10}, {"VDup", R, 0}, {"ChaveNFe", S, 50}};

const Campo kFatura[] = {{"iForma", I, 0}, {"Pagamento", S, 20}, {"nFat", S, 60},
                         {"vOrig", R, 0},  {"vDesc", R, 0},      {"vLiq", R, 0}};

const Campo kPagamento[] = {{"tPag", S, 50}, {"vPag", R, 0},   {"vTroco", R, 0},
                            {"CNPJ", S, 50}, {"tBand", S, 50}, {"cAut", S, 20}};

const Campo kInformacoesAdicionais[] = {{"OBS", S, 6900}, {"LinhasOBS", I, 0}, {"MensagemSEFAZ", S, 200}};

// Holds print options and note-dependent texts side by side. The voiding print fills this table as
// well, without a note, so a field added here must also make sense when no note is loaded.
// Contingencia_ID has exactly the 36 digits that ChaveContingenciaNFe returns.
const Campo kParametros[] = {{"poscanhoto", S, 1},
                             {"ResumoCanhoto", S, 200},
                             {"Mensagem0", S, 60},
                             {"Imagem", S, 256},
                             {"Sistema", S, 300},
                             {"Usuario", S, 60},
                             {"Fax", S, 60},
                             {"Site", S, 60},
                             {"Email", S, 60},
                             {"Desconto", S, 60},
                             {"TotalLiquido", S, 60},
                             {"ChaveAcesso_Descricao", S, 90},
                             {"Contingencia_ID", S, 36},
                             {"Contingencia_Descricao", S, 60},
                             {"Contingencia_Valor", S, 60},
                             {"LinhasPorPagina", I, 0},
                             {"LogoExpandido", S, 1},
                             {"DESCR_CST", S, 30},
                             {"ConsultaAutenticidade", S, 300},
                             {"sDisplayFormat", S, 25},
                             {"iFormato", I, 0},
                             {"Casas_qCom", I, 0},
                             {"Casas_vUnCom", I, 0},
                             {"Mask_qCom", S, 30},
                             {"Mask_vUnCom", S, 30},
                             {"LogoCarregado", B, 0},
                             {"QrCodeCarregado", P, 0},
                             {"QrCodeLateral", S, 1},
                             {"ImprimeEm1Linha", S, 1},
                             {"ImprimeEmDuasLinhas", S, 1},
                             {"DescricaoViaEstabelec", S, 30},
                             {"QtdeItens", I, 0},
                             {"ExpandirDadosAdicionaisAuto", S, 1},
                             {"ImprimeDescAcrescItem", I, 0},
                             {"nProt", S, 30},
                             {"dhRecbto", D, 0},
                             {"poscanhotolayout", S, 1}};

// Quantities and unit prices appear twice, as real numbers (QCom, VUnCom) and as text (Quantidade,
// ValorUnitario), while the amounts and rates of the item are text only. DescricaoProduto has room
// for XProd and infAdProd together: 120 + 1000 = 1120 of its 2000 characters.
const Campo kDadosProdutos[] = {{"CProd", S, 60},
                                {"cEAN", S, 60},
                                {"XProd", S, 120},
                                {"infAdProd", S, 1000},
                                {"NCM", S, 9},
                                {"EXTIPI", S, 8},
                                {"genero", S, 8},
                                {"CFOP", S, 4},
                                {"UCom", S, 6},
                                {"QCom", R, 0},
                                {"VUnCom", R, 0},
                                {"VProd", S, 18},
                                {"cEANTrib", S, 60},
                                {"UTrib", S, 6},
                                {"QTrib", R, 0},
                                {"vUnTrib", R, 0},
                                {"vFrete", S, 18},
                                {"vOutro", S, 18},
                                {"vSeg", S, 18},
                                {"vDesc", S, 18},
                                {"ORIGEM", S, 1},
                                {"CST", S, 3},
                                {"vBC", S, 18},
                                {"pICMS", S, 18},
                                {"vICMS", S, 18},
                                {"vIPI", S, 18},
                                {"pIPI", S, 18},
                                {"VTotTrib", S, 18},
                                {"ChaveNFe", S, 50},
                                {"vISSQN", S, 18},
                                {"vBcISSQN", S, 18},
                                {"vBcST", S, 18},
                                {"pMVAST", S, 18},
                                {"pICMSST", S, 18},
                                {"vICMSST", S, 18},
                                {"DescricaoProduto", S, 2000},
                                {"Unidade", S, 14},
                                {"Quantidade", S, 50},
                                {"ValorUnitario", S, 50},
                                {"Valorliquido", S, 18},
                                {"ValorAcrescimos", S, 18}};

// The totals are real numbers, so their formatting is left to whoever reads them; VTribFonte is
// the one text field.
const Campo kCalculoImposto[] = {
    {"VBC", R, 0},         {"VICMS", R, 0},        {"VBCST", R, 0},    {"VST", R, 0},
    {"VProd", R, 0},       {"VFrete", R, 0},       {"VSeg", R, 0},     {"VDesc", R, 0},
    {"vICMSDeson", R, 0},  {"VII", R, 0},          {"VIPI", R, 0},     {"VPIS", R, 0},
    {"VCOFINS", R, 0},     {"VOutro", R, 0},       {"VNF", R, 0},      {"VTotTrib", R, 0},
    {"VTribPerc", R, 0},   {"VTribFonte", S, 100}, {"vTotPago", R, 0}, {"vTroco", R, 0},
    {"ValorApagar", R, 0}, {"VFCP", R, 0},         {"VFCPST", R, 0},   {"VFCPSTRet", R, 0},
    {"VIPIDevol", R, 0}};

const Campo kISSQN[] = {
    {"vSERV", R, 0}, {"vBC", R, 0}, {"vISS", R, 0}, {"vDescIncond", R, 0}, {"vISSRet", R, 0}};

// Modelo, Serie and Numero have the widths of those parts in the access key, 2, 3 and 9 digits.
// The key has two fields: Barras fits just its 44 digits, while ChaveAcesso leaves room for blanks
// between groups. The justification, conditions of use and correction are blobs, so no length is
// set for them here.
const Campo kEventos[] = {{"DescricaoTipoEvento", S, 150},
                          {"Modelo", S, 2},
                          {"Serie", S, 3},
                          {"Numero", S, 9},
                          {"MesAno", S, 5},
                          {"Barras", S, 44},
                          {"ChaveAcesso", S, 60},
                          {"cOrgao", I, 0},
                          {"tpAmb", S, 100},
                          {"dhEvento", D, 0},
                          {"TipoEvento", S, 6},
                          {"DescEvento", S, 100},
                          {"nSeqEvento", I, 0},
                          {"versaoEvento", S, 10},
                          {"cStat", I, 0},
                          {"xMotivo", S, 100},
                          {"nProt", S, 20},
                          {"dhRegEvento", D, 0},
                          {"xJust", B, 0},
                          {"xCondUso", B, 0},
                          {"xCorrecao", B, 0}};

// The voiding justification is kept whole (the authority accepts up to 255 characters).
const Campo kInutilizacao[] = {{"ID", S, 44},     {"CNPJ", S, 20},    {"nProt", S, 20}, {"Modelo", I, 0},
                               {"Serie", I, 0},   {"Ano", I, 0},      {"nNFIni", I, 0}, {"nNFFin", I, 0},
                               {"xJust", S, 255}, {"versao", S, 20},  {"TpAmb", S, 32}, {"verAplic", S, 20},
                               {"cStat", I, 0},   {"xMotivo", S, 50}, {"cUF", S, 2},    {"dhRecbto", D, 0}};

// Taking the array by reference lets the compiler deduce N, so adding a row to a field array needs
// no count to be updated. A plain pointer would not match this parameter.
template <size_t N>
void definir(TOvTabelaMemoria& t, const Campo (&campos)[N]) {
  // Clearing first makes a repeated call replace the definitions instead of adding the same names
  // again, which matters for the event and voiding tables, defined anew at each fill.
  t.ClearFieldDefs();
  // Fields are added in the order of the array, so moving a row there also moves the field in the
  // table.
  for (const Campo& c : campos) t.AddFieldDef(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
}

}  // namespace

// The owner is only stored here, not read, so a null one goes unnoticed until something such as
// ServicosNFe needs it.
TOvNFeFRDados::TOvNFeFRDados(TOvDFeDANFeReport* owner) : owner_(owner) {
  // Puts the new table in tabelas_, which owns it, and hands back a plain pointer. That pointer
  // stays valid when the vector grows, because only the unique_ptr moves and not the table it
  // holds.
  const auto nova = [this](const char* nome) {
    tabelas_.push_back(std::make_unique<TOvTabelaMemoria>(QString::fromLatin1(nome)));
    return tabelas_.back().get();
  };
  // The order of these calls is the index order of DataSet(i): Identificacao is 0 and Inutilizacao
  // is 17. Inserting a table in the middle shifts the index of those after it.
  cdsIdentificacao_ = nova(ovdanfe::Identificacao);
  cdsEmitente_ = nova(ovdanfe::Emitente);
  cdsDestinatario_ = nova(ovdanfe::Destinatario);
  cdsDadosProdutos_ = nova(ovdanfe::DadosProdutos);
  cdsParametros_ = nova(ovdanfe::Parametros);
  cdsDuplicatas_ = nova(ovdanfe::Duplicatas);
  cdsCalculoImposto_ = nova(ovdanfe::CalculoImposto);
  cdsTransportador_ = nova(ovdanfe::Transportador);
  cdsVeiculo_ = nova(ovdanfe::Veiculo);
  cdsVolumes_ = nova(ovdanfe::Volumes);
  cdsEventos_ = nova(ovdanfe::Eventos);
  cdsISSQN_ = nova(ovdanfe::ISSQN);
  cdsFatura_ = nova(ovdanfe::Fatura);
  cdsLocalRetirada_ = nova(ovdanfe::LocalRetirada);
  cdsLocalEntrega_ = nova(ovdanfe::LocalEntrega);
  cdsInformacoesAdicionais_ = nova(ovdanfe::InformacoesAdicionais);
  cdsPagamento_ = nova(ovdanfe::Pagamento);
  cdsInutilizacao_ = nova(ovdanfe::Inutilizacao);
  // Must come after the last nova call, since it dereferences the pointers assigned above.
  definirCampos();
}

// Destroying tabelas_ frees the tables; the cds pointers need no release of their own.
TOvNFeFRDados::~TOvNFeFRDados() = default;

// Runs once, from the constructor: first the fields of the sixteen note tables, then their
// creation. A new note table needs a line here as well as in the constructor.
void TOvNFeFRDados::definirCampos() {
  definir(*cdsIdentificacao_, kIdentificacao);
  definir(*cdsEmitente_, kEmitente);
  definir(*cdsDestinatario_, kDestinatario);
  definir(*cdsDadosProdutos_, kDadosProdutos);
  definir(*cdsParametros_, kParametros);
  definir(*cdsDuplicatas_, kDuplicatas);
  definir(*cdsCalculoImposto_, kCalculoImposto);
  definir(*cdsTransportador_, kTransportador);
  definir(*cdsVeiculo_, kVeiculo);
  definir(*cdsVolumes_, kVolumes);
  definir(*cdsISSQN_, kISSQN);
  definir(*cdsFatura_, kFatura);
  definir(*cdsLocalRetirada_, kLocal);
  definir(*cdsLocalEntrega_, kLocal);
  definir(*cdsInformacoesAdicionais_, kInformacoesAdicionais);
  definir(*cdsPagamento_, kPagamento);
  // Eventos and Inutilizacao are left out because they have no field definitions yet at this
  // point: 18 tables less 2 gives the 16 created here. Pointers are compared rather than names, so
  // renaming a table does not affect the choice.
  for (auto& t : tabelas_)
    if (t.get() != cdsEventos_ && t.get() != cdsInutilizacao_) t->CreateDataSet();
}

// Replaces only the field definitions; creating the dataset is a separate step that has to follow
// before rows can be stored.
void TOvNFeFRDados::definirCamposEventos() { definir(*cdsEventos_, kEventos); }
// Like definirCamposEventos, this leaves the creation of the dataset to a later step.
void TOvNFeFRDados::definirCamposInutilizacao() { definir(*cdsInutilizacao_, kInutilizacao); }

// Searches in creation order and returns the first match. The pointer stays owned by this object,
// so it must not be deleted or kept beyond the object's life.
TOvTabelaMemoria* TOvNFeFRDados::DataSetByName(const QString& nome) const {
  for (const auto& t : tabelas_)
    if (QString::compare(t->Name(), nome, Qt::CaseInsensitive) == 0) return t.get();
  return nullptr;
}

// The link is cast across to the services interface, which the component implements beside its own
// base class. A null owner, an unset link and a component without that interface all end as a null
// pointer, so one check covers the three cases and callers always get a usable reference.
TOvNFeServicosDANFE& TOvNFeFRDados::ServicosNFe() const {
  auto* servicos = owner_ ? dynamic_cast<TOvNFeServicosDANFE*>(owner_->OvNFe()) : nullptr;
  if (!servicos) throw EOvNFeDANFEFR(QStringLiteral("Propriedade OvNFe não assinalada."));
  return *servicos;
}

// The fills take no argument and work on the note given to SetNFe, so that call comes first.
// Parametros leads the sequence, and the event and voiding tables are not part of it.
void TOvNFeFRDados::CarregaDadosNFe() {
  CarregaDadosParametros();
  CarregaDadosIdentificacao();
  CarregaDadosEmitente();
  CarregaDadosDestinatario();
  CarregaDadosProdutos();
  CarregaDadosCalculoImposto();
  CarregaDadosTransportador();
  CarregaDadosVeiculo();
  CarregaDadosVolumes();
  CarregaDadosDuplicatas();
  CarregaDadosISSQN();
  CarregaDadosLocalRetirada();
  CarregaDadosLocalEntrega();
  CarregaDadosFatura();
  CarregaDadosPagamento();
  CarregaDadosInformacoesAdicionais();
}

// Works character by character and writes exactly one character for each one read, so the result
// has the length of the input: "São João d'Oeste" becomes "SAO JOAO D'OESTE". Accents are
// recognized only in composed letters; a separate combining accent lies above 255 and turns into a
// blank after its letter.
QString TOvNFeFRDados::NomeMunicipioSemAcento(const QString& cidade) {
  QString r;
  // One allocation is enough, as the output is as long as the input.
  r.reserve(cidade.size());
  for (QChar c : cidade) {
    const char16_t u = c.unicode();
    // ASCII is settled here: letters are raised to upper case, while digits, blanks and
    // punctuation pass through unchanged.
    if (u < 128) {
      r += c.toUpper();
      // Skips the accent tests, which would otherwise end in the last branch and add a blank after
      // the letter.
      continue;
    }
    // These are Ý, ý and ÿ. From here on each test covers the upper-case and lower-case Latin-1
    // codes of one base letter, which lie 0x20 apart: ã is 0xE3 and Ã is 0xC3, and both give A.
    // The ranges stop short of signs and letters without a single base letter here, so Æ (0xC6), ×
    // (0xD7) and Ø (0xD8) reach the final branch and become blanks.
    if (u == 0xDD || u == 0xFD || u == 0xFF)
      r += u'Y';
    else if ((u >= 0xC0 && u <= 0xC5) || (u >= 0xE0 && u <= 0xE5))
      r += u'A';
    else if (u == 0xC7 || u == 0xE7)
      r += u'C';
    else if ((u >= 0xC8 && u <= 0xCB) || (u >= 0xE8 && u <= 0xEB))
      r += u'E';
    else if ((u >= 0xCC && u <= 0xCF) || (u >= 0xEC && u <= 0xEF))
      r += u'I';
    else if (u == 0xD1 || u == 0xF1)
      r += u'N';
    else if ((u >= 0xD2 && u <= 0xD6) || (u >= 0xF2 && u <= 0xF6))
      r += u'O';
    else if ((u >= 0xD9 && u <= 0xDC) || (u >= 0xF9 && u <= 0xFC))
      r += u'U';
    else
      r += u' ';
  }
  return r;
}
