#pragma once
// The data of the DANFE, event and voiding prints: eighteen named in-memory datasets that the
// page renderer reads, and the steps that fill them from a note (TNFe), from the events of a
// note or from a voiding answer, under the options of the DANFE component that owns them.
// TOvNFeFRClass (ovnfefr.h) derives from TOvNFeFRDados and adds the report run.
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "fiscal/nfe/danfe/ovtabelamemoria.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/nfe/ovdfereport.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/ovdfeexception.h"

// Errors of the DANFE report data and of its run.
class EOvNFeDANFEFR : public EOvNFeException {
 public:
  using EOvNFeException::EOvNFeException;
};

// ---- What the event and voiding prints carry ------------------------------------------------

// One event of a note as sent (InfEvento) and as answered by the authority (RetInfEvento).
struct TOvInfEventoImpressao {
  QString Id;  // the event's Id: "ID", the event code, the key and the sequence
  TfisTpEvento tpEvento = teNaoMapeado;
  QString chNFe;
  int cOrgao = 0;
  TfisTipoAmbiente tpAmb = taHomologacao;
  TDateTime dhEvento;
  int nSeqEvento = 0;
  QString versaoEvento;
  QString DescricaoTipoEvento;  // the wording of the event's type ("CARTA DE CORREÇÃO"...)
  QString TipoEvento;           // the event code ("110110")
  QString DescEvento;           // descEvento ("Carta de Correção")
  // detEvento
  QString xJust;
  QString xCondUso;
  QString xCorrecao;
};

struct TOvRetInfEventoImpressao {
  int cStat = 0;
  QString xMotivo;
  QString nProt;
  TDateTime dhRegEvento;
};

struct TOvEventoImpressao {
  TOvInfEventoImpressao InfEvento;
  TOvRetInfEventoImpressao RetInfEvento;
};

// The event list of the NF-e component (its EventoNFe), as the event print reads it.
struct TOvEventoNFeImpressao {
  std::vector<TOvEventoImpressao> Evento;
};

// The authority's answer to a voiding request (the component's InutNFe.RetInutNFe).
struct TOvRetInutNFeImpressao {
  QString Id;
  QString CNPJ;
  QString nProt;
  int Modelo = 0;
  int Serie = 0;
  int ano = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  QString xJust;
  QString versao;
  TfisTipoAmbiente tpAmb = taHomologacao;
  QString verAplic;
  int cStat = 0;
  QString xMotivo;
  int cUF = 0;
  TDateTime dhRecbto;
};

// What the DANFE data and its run ask of the NF-e component beyond TOvNFeBase. The NF-e
// component of the DF-e engine implements it beside TOvNFeBase; the report reaches it through
// the DANFE component's OvNFe link.
class TOvNFeServicosDANFE {
 public:
  virtual ~TOvNFeServicosDANFE() = default;
  // The NFC-e consultation address of the state, environment and layout version.
  virtual QString GetURLConsultaNFCe(int CUF, TfisTipoAmbiente TipoAmbiente, double Versao) = 0;
  // The 36 digits of the contingency data of a note (teContingencia, teFSDA).
  virtual QString ChaveContingenciaNFe(const TNFe& FNFe) = 0;
  // The NFC-e QR-code text of a note.
  virtual QString GetURLQRCode(int CUF, TfisTipoAmbiente TipoAmbiente, const QString& AChaveNFe,
                               const QString& Destinatario, TDateTime DataHoraEmissao, Currency ValorTotalNF,
                               Currency ValorTotalICMS, const QString& DigestValue, double Versao) = 0;
  // The loaded events (null when the component has no event list) and the voiding answer
  // (null when no voiding request exists), copied into the print's own form.
  virtual const TOvEventoNFeImpressao* EventoNFeImpressao() = 0;
  virtual const TOvRetInutNFeImpressao* InutNFeImpressao() = 0;
};

// ---- Dataset names ---------------------------------------------------------------------------

namespace ovdanfe {
inline constexpr const char* Identificacao = "Identificacao";
inline constexpr const char* Emitente = "Emitente";
inline constexpr const char* Destinatario = "Destinatario";
inline constexpr const char* DadosProdutos = "DadosProdutos";
inline constexpr const char* Parametros = "Parametros";
inline constexpr const char* Duplicatas = "Duplicatas";
inline constexpr const char* CalculoImposto = "CalculoImposto";
inline constexpr const char* Transportador = "Transportador";
inline constexpr const char* Veiculo = "Veiculo";
inline constexpr const char* Volumes = "Volumes";
inline constexpr const char* Eventos = "Eventos";
inline constexpr const char* ISSQN = "ISSQN";
inline constexpr const char* Fatura = "Fatura";
inline constexpr const char* LocalRetirada = "LocalRetirada";
inline constexpr const char* LocalEntrega = "LocalEntrega";
inline constexpr const char* InformacoesAdicionais = "InformacoesAdicionais";
inline constexpr const char* Pagamento = "Pagamento";
inline constexpr const char* Inutilizacao = "Inutilizacao";
}  // namespace ovdanfe

// The report datasets of a DANFE component and the steps that fill them.
//
// Fields (names as defined; lookups ignore letter case). "T n" is text of n characters,
// R real, I integer, D date-time, B bytes (text), P picture:
//   Identificacao: Id T44, Versao R, Chave T60, cUF T2, cNF T9, NatOp T60, IndPag T1, Mod_ T2,
//     Serie T3, NNF T11, DEmi T19, DSaiEnt T10, TpNF T1, CMunFG T7, TpImp T1, TpEmis T1, CDV T1,
//     TpAmb T1, FinNFe T1, ProcEmi T1, VerProc T6, HoraSaida T10, MensagemFiscal T200, URL T1000
//   Emitente: CNPJ T18, XNome T60, XFant T60, XLgr T60, Nro T60, XCpl T60, XBairro T60, CMun T7,
//     XMun T60, UF T2, CEP T9, CPais T4, XPais T60, Fone T15, IE T15, IM T15, IEST T15, CRT T1,
//     DESCR_CST T30, DADOS_ENDERECO T1000
//   Destinatario: CNPJCPF T18, XNome T60, XLgr T60, Nro T60, XCpl T60, XBairro T60, CMun T7,
//     XMun T60, UF T2, CEP T9, CPais T4, XPais T60, Fone T15, IE T18, Consumidor T150
//   LocalRetirada, LocalEntrega: CNPJ T18, XLgr T60, Nro T60, XCpl T60, XBairro T60, CMun T7,
//     XMun T60, UF T2, XNome T60, CEP T9, CPais T4, XPais T60, Fone T15, IE T15
//   Transportador: ModFrete T20, CNPJCPF T18, XNome T60, IE T15, XEnder T60, XMun T60, UF T2
//   Veiculo: PLACA T8, UF T2, RNTC T20
//   Volumes: QVol R, Esp T60, Marca T60, NVol T60, PesoL R, PesoB R
//   Duplicatas: NDup T60, DVenc T10, VDup R, ChaveNFe T50
//   Fatura: iForma I, Pagamento T20, nFat T60, vOrig R, vDesc R, vLiq R
//   Pagamento: tPag T50, vPag R, vTroco R, CNPJ T50, tBand T50, cAut T20
//   InformacoesAdicionais: OBS T6900, LinhasOBS I, MensagemSEFAZ T200
//   Parametros: poscanhoto T1, ResumoCanhoto T200, Mensagem0 T60, Imagem T256, Sistema T300,
//     Usuario T60, Fax T60, Site T60, Email T60, Desconto T60, TotalLiquido T60,
//     ChaveAcesso_Descricao T90, Contingencia_ID T36, Contingencia_Descricao T60,
//     Contingencia_Valor T60, LinhasPorPagina I, LogoExpandido T1, DESCR_CST T30,
//     ConsultaAutenticidade T300, sDisplayFormat T25, iFormato I, Casas_qCom I, Casas_vUnCom I,
//     Mask_qCom T30, Mask_vUnCom T30, LogoCarregado B, QrCodeCarregado P, QrCodeLateral T1,
//     ImprimeEm1Linha T1, ImprimeEmDuasLinhas T1, DescricaoViaEstabelec T30, QtdeItens I,
//     ExpandirDadosAdicionaisAuto T1, ImprimeDescAcrescItem I, nProt T30, dhRecbto D,
//     poscanhotolayout T1
//   DadosProdutos: CProd T60, cEAN T60, XProd T120, infAdProd T1000, NCM T9, EXTIPI T8,
//     genero T8, CFOP T4, UCom T6, QCom R, VUnCom R, VProd T18, cEANTrib T60, UTrib T6, QTrib R,
//     vUnTrib R, vFrete T18, vOutro T18, vSeg T18, vDesc T18, ORIGEM T1, CST T3, vBC T18,
//     pICMS T18, vICMS T18, vIPI T18, pIPI T18, VTotTrib T18, ChaveNFe T50, vISSQN T18,
//     vBcISSQN T18, vBcST T18, pMVAST T18, pICMSST T18, vICMSST T18, DescricaoProduto T2000,
//     Unidade T14, Quantidade T50, ValorUnitario T50, Valorliquido T18, ValorAcrescimos T18
//   CalculoImposto: VBC R, VICMS R, VBCST R, VST R, VProd R, VFrete R, VSeg R, VDesc R,
//     vICMSDeson R, VII R, VIPI R, VPIS R, VCOFINS R, VOutro R, VNF R, VTotTrib R, VTribPerc R,
//     VTribFonte T100, vTotPago R, vTroco R, ValorApagar R, VFCP R, VFCPST R, VFCPSTRet R,
//     VIPIDevol R
//   ISSQN: vSERV R, vBC R, vISS R, vDescIncond R, vISSRet R
//   Eventos (defined at each fill): DescricaoTipoEvento T150, Modelo T2, Serie T3, Numero T9,
//     MesAno T5, Barras T44, ChaveAcesso T60, cOrgao I, tpAmb T100, dhEvento D, TipoEvento T6,
//     DescEvento T100, nSeqEvento I, versaoEvento T10, cStat I, xMotivo T100, nProt T20,
//     dhRegEvento D, xJust B, xCondUso B, xCorrecao B
//   Inutilizacao (defined at each fill): ID T44, CNPJ T20, nProt T20, Modelo I, Serie I, Ano I,
//     nNFIni I, nNFFin I, xJust T255, versao T20, TpAmb T32, verAplic T20, cStat I, xMotivo T50,
//     cUF T2, dhRecbto D
class TOvNFeFRDados {
 public:
  // The owner must outlive this object; the datasets are created at once, the note datasets
  // with their fields and empty.
  explicit TOvNFeFRDados(TOvDFeDANFeReport* owner);
  virtual ~TOvNFeFRDados();
  TOvNFeFRDados(const TOvNFeFRDados&) = delete;
  TOvNFeFRDados& operator=(const TOvNFeFRDados&) = delete;

  TNFe* NFe() const { return nfe_; }
  void SetNFe(TNFe* v) { nfe_ = v; }
  const TOvEventoNFeImpressao* Evento() const { return evento_; }
  void SetEvento(const TOvEventoNFeImpressao* v) { evento_ = v; }
  const TOvRetInutNFeImpressao* Inutilizacao() const { return inutilizacao_; }
  void SetInutilizacao(const TOvRetInutNFeImpressao* v) { inutilizacao_ = v; }
  TOvDFeDANFeReport* DANFEClassOwner() const { return owner_; }

  // The eighteen datasets, in creation order; by name (letter case ignored; null when none).
  int DataSetCount() const { return int(tabelas_.size()); }
  TOvTabelaMemoria& DataSet(int i) const { return *tabelas_.at(size_t(i)); }
  TOvTabelaMemoria* DataSetByName(const QString& nome) const;

  TOvTabelaMemoria& cdsIdentificacao() const { return *cdsIdentificacao_; }
  TOvTabelaMemoria& cdsEmitente() const { return *cdsEmitente_; }
  TOvTabelaMemoria& cdsDestinatario() const { return *cdsDestinatario_; }
  TOvTabelaMemoria& cdsDadosProdutos() const { return *cdsDadosProdutos_; }
  TOvTabelaMemoria& cdsParametros() const { return *cdsParametros_; }
  TOvTabelaMemoria& cdsDuplicatas() const { return *cdsDuplicatas_; }
  TOvTabelaMemoria& cdsCalculoImposto() const { return *cdsCalculoImposto_; }
  TOvTabelaMemoria& cdsTransportador() const { return *cdsTransportador_; }
  TOvTabelaMemoria& cdsVeiculo() const { return *cdsVeiculo_; }
  TOvTabelaMemoria& cdsVolumes() const { return *cdsVolumes_; }
  TOvTabelaMemoria& cdsEventos() const { return *cdsEventos_; }
  TOvTabelaMemoria& cdsISSQN() const { return *cdsISSQN_; }
  TOvTabelaMemoria& cdsFatura() const { return *cdsFatura_; }
  TOvTabelaMemoria& cdsLocalRetirada() const { return *cdsLocalRetirada_; }
  TOvTabelaMemoria& cdsLocalEntrega() const { return *cdsLocalEntrega_; }
  TOvTabelaMemoria& cdsInformacoesAdicionais() const { return *cdsInformacoesAdicionais_; }
  TOvTabelaMemoria& cdsPagamento() const { return *cdsPagamento_; }
  TOvTabelaMemoria& cdsInutilizacao() const { return *cdsInutilizacao_; }

  // The sixteen note datasets for NFe, in the order of the print.
  void CarregaDadosNFe();
  // The events of Evento (raises when it is not set).
  void CarregaDadosEventos();
  // Parametros without a note, then the voiding of Inutilizacao (raises when it is not set).
  void CarregaDadosInutilizacao();

  // The single fills (CarregaDadosNFe runs them in this order).
  void CarregaDadosParametros();
  void CarregaDadosIdentificacao();
  void CarregaDadosEmitente();
  void CarregaDadosDestinatario();
  void CarregaDadosProdutos();
  void CarregaDadosCalculoImposto();
  void CarregaDadosTransportador();
  void CarregaDadosVeiculo();
  void CarregaDadosVolumes();
  void CarregaDadosDuplicatas();
  void CarregaDadosISSQN();
  void CarregaDadosLocalRetirada();
  void CarregaDadosLocalEntrega();
  void CarregaDadosFatura();
  void CarregaDadosPagamento();
  void CarregaDadosInformacoesAdicionais();

  // Address of the national NF-e portal printed in Parametros.ConsultaAutenticidade.
  QString PortalNacionalNFe = QStringLiteral("www.nfe.fazenda.gov.br/portal");

  // City names on the DANFE: upper-case ASCII letters, digits, blanks, apostrophes and
  // hyphens; accented Latin-1 letters lose their accent; other characters above 127 become
  // blanks and ASCII punctuation is kept as it stands.
  static QString NomeMunicipioSemAcento(const QString& cidade);

 protected:
  // The NF-e component of the owner's OvNFe link; raises "Propriedade OvNFe não assinalada."
  // when it is not set (or gives none of the services).
  TOvNFeServicosDANFE& ServicosNFe() const;

 protected:
  // The watermark text appended to Parametros.Mensagem0; the template DANFE component gives
  // its MarcaDaguaMSG (the run overrides this), any other owner none.
  virtual QString MarcaDaguaMSG() const { return QString(); }

 private:
  void definirCampos();
  void definirCamposEventos();
  void definirCamposInutilizacao();
  void carregarProtocolo(TOvTabelaMemoria& t);
  void carregarMensagem0(TOvTabelaMemoria& t);

  TOvDFeDANFeReport* owner_;
  TNFe* nfe_ = nullptr;
  const TOvEventoNFeImpressao* evento_ = nullptr;
  const TOvRetInutNFeImpressao* inutilizacao_ = nullptr;

  std::vector<std::unique_ptr<TOvTabelaMemoria>> tabelas_;
  TOvTabelaMemoria* cdsIdentificacao_ = nullptr;
  TOvTabelaMemoria* cdsEmitente_ = nullptr;
  TOvTabelaMemoria* cdsDestinatario_ = nullptr;
  TOvTabelaMemoria* cdsDadosProdutos_ = nullptr;
  TOvTabelaMemoria* cdsParametros_ = nullptr;
  TOvTabelaMemoria* cdsDuplicatas_ = nullptr;
  TOvTabelaMemoria* cdsCalculoImposto_ = nullptr;
  TOvTabelaMemoria* cdsTransportador_ = nullptr;
  TOvTabelaMemoria* cdsVeiculo_ = nullptr;
  TOvTabelaMemoria* cdsVolumes_ = nullptr;
  TOvTabelaMemoria* cdsEventos_ = nullptr;
  TOvTabelaMemoria* cdsISSQN_ = nullptr;
  TOvTabelaMemoria* cdsFatura_ = nullptr;
  TOvTabelaMemoria* cdsLocalRetirada_ = nullptr;
  TOvTabelaMemoria* cdsLocalEntrega_ = nullptr;
  TOvTabelaMemoria* cdsInformacoesAdicionais_ = nullptr;
  TOvTabelaMemoria* cdsPagamento_ = nullptr;
  TOvTabelaMemoria* cdsInutilizacao_ = nullptr;
};
