// The workbench's NF-e file chooser, the current document's XML file and the answer viewer.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/util/ovtexto.h"
#include "platform/data/dbdataset.h"
#include "platform/ui/uiservicos.h"
#include "workbench/configuracaonfe.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/paginaconfiguracoesnfe.h"
#include "workbench/respostaxml.h"

namespace {
// File names match in any case: "NOTA-NFE.XML" is an NF-e file as "nota-nfe.xml" is.
const QLatin1String kFiltroNFe("Arquivos NFE (*-[nN][fF][eE].[xX][mM][lL])");
const QLatin1String kFiltroXML("Arquivos XML (*.[xX][mM][lL])");
const QLatin1String kFiltroTodos("Todos os Arquivos (*)");
}  // namespace

// An empty `inicio` falls back to the folder OvNFe1 is configured to save in; without OvNFe1 it
// stays empty. `soXML` drops the "-nfe.xml" filter, so the list starts with plain XML files. The
// filters are joined with ";;", the separator Qt's file dialogs expect.
QString TfrmRQ_Entr_Nota_Fiscal::EscolheArquivoNFe(const QString& inicio, const QString& titulo, bool soXML) {
  QString pasta = inicio;
  if (pasta.isEmpty() && OvNFe1) pasta = OvNFe1->Configuracoes().Arquivos().PathSalvar();
  QStringList filtros;
  if (!soXML) filtros << kFiltroNFe;
  filtros << kFiltroXML << kFiltroTodos;
  return TUIServicos::Atual().AbrirArquivo(titulo.isEmpty() ? QStringLiteral("Selecione a NFE") : titulo,
                                           pasta, filtros.join(QStringLiteral(";;")));
}

QString TfrmRQ_Entr_Nota_Fiscal::ArquivoNFeNotaAtual() const {
  const QString pasta = PaginaConfiguracoes ? PaginaConfiguracoes->Valores().PathNFe : QString();
  QString chave;
  if (TBNotas_Lancadas && TBNotas_Lancadas->Active() && !TBNotas_Lancadas->IsEmpty())
    chave = TBNotas_Lancadas->FieldByName(QStringLiteral("ARQUIVONFE")).AsString().trimmed();
  // The key is stored as its 44 digits, sometimes with other characters around them.
  const QString digitos = ExtrairAlgarismos(chave);
  // A key with exactly 44 digits names the file by its digits alone: "NFe" followed by 44 digits
  // gives those digits plus "-nfe.xml". With 43 digits the trimmed text is used as it stands, and
  // with no current row the name is just "-nfe.xml".
  const QString nome = (digitos.size() == 44 ? digitos : chave) + QStringLiteral("-nfe.xml");
  return pasta.isEmpty() ? nome : QDir(pasta).filePath(nome);
}

bool TfrmRQ_Entr_Nota_Fiscal::EscolheXMLNotaAtual() {
  if (!OvNFe1) return false;
  const QString arquivo = EscolheArquivoNFe(ArquivoNFeNotaAtual());
  if (arquivo.isEmpty()) return false;
  // Cleared only once a file has been chosen, so cancelling keeps the notes already loaded. The
  // handler below clears again, so a load that throws leaves no partial list.
  OvNFe1->NotasFiscais().Clear();
  try {
    return OvNFe1->NotasFiscais().LoadFromFile(arquivo);
  } catch (const std::exception&) {
    OvNFe1->NotasFiscais().Clear();
    return false;
  }
}

void TfrmRQ_Entr_Nota_Fiscal::MostraRespostaXML(const QString& texto, QPlainTextEdit* navegador,
                                                const QString& status) {
  // Each answer replaces the previous temp.xml. When the file cannot be opened the answer is still
  // shown.
  QFile temp(QDir(PastaPrograma()).filePath(QStringLiteral("temp.xml")));
  if (temp.open(QIODevice::WriteOnly | QIODevice::Truncate)) temp.write(TextoRespostaUTF8(texto));
  if (!navegador) navegador = WBResposta;
  if (navegador) {
    // Where CarregaRetornoXML yields nothing, the raw text is shown, so an answer that is not the
    // expected XML can still be read.
    const QString xml = CarregaRetornoXML(texto);
    navegador->setPlainText(xml.isEmpty() ? texto : xml);
  }
  const QString linha = status.isEmpty() ? LinhaStatusResposta(texto) : status;
  if (memoResposta && !linha.isEmpty()) memoResposta->appendPlainText(linha);
}
