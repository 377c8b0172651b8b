// Operations of the NF-e component on notes: a batch of up to 50 notes, the key query of one
// key or of every loaded note, number voiding, DF-e distribution, CSC administration and the
// voiding print.
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfeinut.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/ovnfeservicos_consulta.h"
#include "fiscal/dfe/ovnfewebservices.h"
#include "fiscal/nfe/ovdfereport.h"

TinutNFe& TOvNFe::InutNFe() const {
  if (!FInutNFe) FInutNFe = std::make_shared<TinutNFe>();
  return *FInutNFe;
}

bool TOvNFe::Consultar(const QString& AChave) {
  TNotasFiscais& notas = NotasFiscais();
  if (notas.Count() <= 0 && AChave.isEmpty())
    GerarException(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
  TNFeConsulta& consulta = WebServices().Consulta();
  // A failed query is a failure of the operation: its reason is raised.
  bool resultado = true;
  auto consultar = [&](const QString& chave) {
    consulta.SetNFeChave(chave);
    if (!consulta.Executar()) {
      resultado = false;
      GerarException(consulta.Msg);
    }
  };
  if (!AChave.isEmpty()) {
    notas.Clear();
    consultar(AChave);
  } else {
    for (int i = 0; i < notas.Count(); ++i) consultar(notas.Items(i)->NumID());
  }
  return resultado;
}

bool TOvNFe::Inutilizar(const QString& ACNPJ, const QString& AJustificativa, int AAno, int ASerie, int ANumInicial,
                        int ANumFinal) {
  WebServices().Inutiliza(ACNPJ, AJustificativa, AAno, Configuracoes().Geral().ModeloDFCodigo(), ASerie, ANumInicial,
                          ANumFinal);
  return true;
}

void TOvNFe::ImprimirInutilizacao() {
  if (!DANFE()) GerarException(QStringLiteral("Componente DANFE não associado."));
  else DANFE()->ImprimirINUTILIZACAO(nullptr);
}

void TOvNFe::ImprimirInutilizacaoPDF() {
  if (!DANFE()) GerarException(QStringLiteral("Componente DANFE não associado."));
  else DANFE()->ImprimirINUTILIZACAOPDF(nullptr);
}
