// Note INI layout: the two directions over one in-memory INI document.
#include "fiscal/nfe/ini/layout.h"

#include <QRegularExpression>
#include <utility>

#include "base/excecoes.h"
#include "fiscal/nfe/ini/layout_interno.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

TNFeIniLayout::TNFeIniLayout(TNFe& nfe, const TNFeIniPadroes& padroes) : nfe_(nfe), padroes_(padroes) {}

QString TNFeIniLayout::GerarIni() const {
  if (!ChaveAcessoConfere(ExtrairAlgarismos(nfe_.infNFe.ID)))
    throw EOvNFeException(ModeloDFParaSigla(padroes_.ModeloDF) +
                          QStringLiteral(" Inconsistente para gerar INI. Chave Inválida."));
  TOvIniFile ini;
  nfeini::Escrita e(ini);
  nfeini::EscreverCabecalho(e, nfe_);
  nfeini::EscreverItens(e, nfe_);
  nfeini::EscreverFechamento(e, nfe_);
  ini.SetLineBreak(QStringLiteral("\r\n"));
  QString texto = ini.Text();
  if (!texto.isEmpty() && !texto.endsWith(QLatin1String("\r\n"))) texto += QStringLiteral("\r\n");
  texto.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
  return texto;
}

namespace {

// A note INI that is not whole is refused before anything is read: the sections a note cannot
// lack, and a product list that ends only where it should. A cut file, or a gap in the
// product numbering, would otherwise read as a note with fewer items or totals of zero.
void conferirInteireza(const TOvIniFile& ini, const nfeini::Leitura& l) {
  const int fim = ini.LinhasDoTexto();
  for (const auto& [secao, antiga] : {std::pair{"Identificacao", "ide"}, std::pair{"Emitente", "emit"},
                                      std::pair{"Produto001", "det001"}, std::pair{"Total", ""}}) {
    if (l.existe(QLatin1String(secao)) || (*antiga && l.existe(QLatin1String(antiga)))) continue;
    throw EOvException(
        QStringLiteral("Arquivo INI incompleto na linha %1 (fim do arquivo): falta a seção [%2].")
            .arg(fim)
            .arg(QLatin1String(secao)));
  }
  // Where LerItens stops: the first position without a product code, or the end mark "FIM"
  // (a deliberate end: what follows it is not read, as the layout says).
  int fimDaLista = 1;
  bool marcaDeFim = false;
  while (fimDaLista <= TNFeIniLayout::kMaxPosicoes) {
    const QString s = l.escolher(nfeini::Secao("Produto", fimDaLista), nfeini::Secao("det", fimDaLista));
    if (!l.tem(s, "Codigo") && !l.tem(s, "cProd")) break;
    marcaDeFim = l.texto(s, {"Codigo", "cProd"}) == QLatin1String("FIM");
    if (marcaDeFim) break;
    ++fimDaLista;
  }
  static const QRegularExpression produto(QStringLiteral("^(produto|det)(\\d+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
  for (const QString& secao : ini.ReadSections()) {
    const QRegularExpressionMatch m = produto.match(secao);
    if (!m.hasMatch()) continue;
    const QString posicao = m.captured(2);
    if (posicao.size() > 3)
      throw EOvException(
          QStringLiteral("Arquivo INI inválido na linha %1: a seção [%2] passa do máximo de %3 "
                         "produtos que o arquivo INI comporta (posições de três algarismos).")
              .arg(ini.LinhaDaSecao(secao))
              .arg(TrechoParaMensagem(secao))
              .arg(TNFeIniLayout::kMaxPosicoes));
    if (!marcaDeFim && posicao.toInt() > fimDaLista)
      throw EOvException(
          QStringLiteral("Arquivo INI inválido na linha %1: a seção [%2] vem depois do fim da lista "
                         "de produtos ([%3] ausente ou sem código); os produtos seguintes "
                         "seriam perdidos.")
              .arg(ini.LinhaDaSecao(secao))
              .arg(secao)
              .arg(nfeini::Secao("Produto", fimDaLista)));
  }
}

}  // namespace

void TNFeIniLayout::LerIni(const QString& iniOuCaminho) {
  TOvIniFile ini;
  // The text goes on as UTF-8, the code page of this system, so that no character is lost.
  IniDeConteudoOuCaminho(iniOuCaminho.toUtf8(), ini);
  const nfeini::Leitura l(ini);
  conferirInteireza(ini, l);
  // A value refused anywhere reads nothing into the note.
  const TNFe antes = nfe_;
  try {
    nfeini::LerCabecalho(l, nfe_, padroes_);
    nfeini::LerItens(l, nfe_);
    nfeini::LerFechamento(l, nfe_);
  } catch (...) {
    nfe_ = antes;
    throw;
  }
}
