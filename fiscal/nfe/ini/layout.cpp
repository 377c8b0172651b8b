// Note INI layout: the two directions over one in-memory INI document.
#include "fiscal/nfe/ini/layout.h"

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

void TNFeIniLayout::LerIni(const QString& iniOuCaminho) {
  TOvIniFile ini;
  // The text goes on as UTF-8, the code page of this system, so that no character is lost.
  IniDeConteudoOuCaminho(iniOuCaminho.toUtf8(), ini);
  const nfeini::Leitura l(ini);
  nfeini::LerCabecalho(l, nfe_, padroes_);
  nfeini::LerItens(l, nfe_);
  nfeini::LerFechamento(l, nfe_);
}
