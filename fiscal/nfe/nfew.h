#pragma once
// Writes one TNFe as the NF-e / NFC-e XML of the published layout (2.00, 3.10, 4.00):
// composes the access key, writes the infNFe groups in layout order, the NFC-e supplement,
// the signature block and, when the note carries a protocol, the nfeProc envelope. It never
// refuses to write: every layout violation is an alert of the generator.
#include <QString>
#include <QStringList>

#include "fiscal/nfe/gerador.h"
#include "fiscal/nfe/nfe.h"

// The writer's own options (distinct from the generator's). The fixed ones keep their
// construction value.
class TNFeWOpcoes {
 public:
  bool AjustarTagNro() const { return true; }
  bool GerarTagIPIparaNaoTributado() const { return true; }
  bool ValidarInscricoes() const { return false; }
  bool ValidarListaServicos() const { return false; }

  bool GerarTXTSimultaneamente = false;
  bool NormatizarMunicipios = false;
  TfisTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
  QString PathArquivoMunicipios;
  bool CamposFatObrigatorios = true;
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
};

// The city and state an address is written with (see TNFeW::NormatizarMunicipio).
struct TMunicipioNormalizado {
  QString UF;
  QString xMun;
  int cMun = 0;
};

class TNFeW {
 public:
  explicit TNFeW(TNFe* AOwner);

  TGerador Gerador;
  TNFe* NFe;
  TNFeWOpcoes Opcoes;
  bool Usar_tcDe4 = false;
  QString FVersao;
  QString FChaveNFe;
  int IdCSRT = 0;
  QString CSRT;

  // Writes the whole document into Gerador.ArquivoFormatoXML; true when no alert was raised.
  bool GerarXml();
  // The digits of infNFe.ID followed by "-nfe.xml".
  QString ObterNomeArquivo() const;

  // The city and state written for an address of the given country: abroad 9999999,
  // "EXTERIOR", "EX"; with NormatizarMunicipios, a missing code or name is completed from
  // the municipality files.
  TMunicipioNormalizado NormatizarMunicipio(int cPais, const QString& UF, const QString& xMun,
                                            int cMun) const;

 private:
  // Layout version times 100 (200, 300, 310, 400), for the version branches.
  int versao() const;
  int modelo() const { return NFe->Ide.modelo; }

  // Frame and header groups.
  void GerarInfNFe();
  void GerarIde();
  void GerarNFref();
  void GerarRefNFe(int i);
  void GerarRefNF(int i);
  void GerarRefNFP(int i);
  void GerarRefCTe(int i);
  void GerarRefECF(int i);
  void GerarEmit();
  void GerarEnderEmit();
  void GerarAvulsa();
  void GerarDest();
  void GerarEnderDest(QString& UFGravada);
  void GerarRetirada();
  void GerarEntrega();
  void GerarLocal(const TLocal& local, bool retirada);
  void GerarAutXML();
  void GerarInfNFeSupl();
  void GerarAssinatura();
  void GerarProtNFe();

  // Items and product groups.
  void GerarDet();
  void GerarProd(int nItem);
  void GerarNVE(int nItem);
  void GerarDI(int nItem);
  void GerarAdi(int nItem, int nDI);
  void GerarDetExport(int nItem);
  void GerarRastro(int nItem);
  void GerarVeicProd(int nItem);
  void GerarMed(int nItem);
  void GerarArma(int nItem);
  void GerarComb(int nItem);
  void GerarCIDE(int nItem);
  void GerarEncerrante(int nItem);
  void GerarICMSComb(int nItem);
  void GerarICMSInter(int nItem);
  void GerarICMSCons(int nItem);
  void GerarImposto(int nItem);
  bool IsentoOuInvalido(const QString& valor) const;

  // Tax groups of an item and the note-level groups after the items: written in their
  // own files (nfew_*.cpp) by the group they write.
  void GerarICMS(int nItem);
  void GerarIPI(int nItem);
  void GerarII(int nItem);
  void GerarPIS(int nItem);
  void GerarPISST(int nItem);
  void GerarCOFINS(int nItem);
  void GerarCOFINSST(int nItem);
  void GerarISSQN(int nItem);
  void GerarICMSUFDest(int nItem);
  void GerarImpostoDevol(int nItem);
  void GerarTotal();
  void GerarTransp();
  void GerarCobr();
  void GerarPag();
  void GerarInfAdic();
  void GerarExporta();
  void GerarCompra();
  void GerarCana();
  void GerarInfRespTec();

  // The TXT layout of the given version for the twin (empty: no twin).
  QStringList LayoutTXT(const QString& versao) const;

  // One field followed by its check: when `confere` is false, "Conteúdo inválido" under the
  // field's own id, tag and description.
  void campoConferido(TfisTipoCampo Tipo, const QString& ID, const QString& TAG, int min, int max,
                      int ocorrencias, const TValorCampo& valor, const QString& Descricao, bool confere);
  // Count check of a list written whole: more than maximo items raise one alert.
  void alertaMaximo(int quantidade, int maximo, const QString& ID, const QString& TAG,
                    const QString& Descricao);
  // The date-time text with the UTC offset of the note's state at that moment.
  // The date-time with the offset it was read with, else the configured one.
  QString dataHoraComFuso(TDateTime dt, const TFusoLido& lido) const;

  // Tax and closing groups: the pieces of the groups above (nfew_icms.cpp, nfew_impostos.cpp,
  // nfew_totais.cpp, nfew_transporte.cpp, nfew_fechamento.cpp).
  QString SufixoGrupoICMS(TfisCSTIcms CST) const;
  bool ForcarTagRejeicao938() const;
  void GerarICMSCST(const TICMS& icms);
  void GerarICMSCSOSN(const TICMS& icms);
  void GerarICMSTot();
  void GerarISSQNtot();
  void GerarRetTrib();
  void GerarFat();
  void GerarDup();
  void GerarTransporta();
  void GerarRetTransp();
  void GerarVeicTransp();
  void GerarReboque();
  void GerarVol();
  void GerarLacres(int nVol);
  void GerarObsCont();
  void GerarObsFisco();
  void GerarProcRef();
  void GerarForDia();
  void GerarDeduc();
};
