#pragma once
// Answer pages of the company-registry service, made by the tests: one label and its value lines
// per table cell, each on its own line, as the service prints them (the CNPJ is followed by the
// head-office line, the secondary activities by one line each).
#include <QList>
#include <QPair>
#include <QString>

namespace zuntest {

using CamposPagina = QList<QPair<QString, QString>>;

inline QString PaginaCNPJ(const CamposPagina& campos) {
  QString p = QStringLiteral("<html><head><title>Comprovante</title></head><body>\n<table>\n");
  for (const auto& [rotulo, valor] : campos)
    p += QStringLiteral(
             "<tr><td>\n<font size=\"1\">%1</font>\n<br>\n<font size=\"2\"><b>%2</b></font>\n</td></tr>\n")
             .arg(rotulo, valor);
  return p + QStringLiteral("</table>\n</body></html>\n");
}

// A complete page of one company, with the e-mail line or without it.
inline CamposPagina CamposEmpresa(bool comEmail = true) {
  CamposPagina c{{"NÚMERO DE INSCRIÇÃO", "11.222.333/0001-81\nMATRIZ"},
                 {"DATA DE ABERTURA", "05/03/2001"},
                 {"NOME EMPRESARIAL", "EMPRESA  TESTE   LTDA"},
                 {"TÍTULO DO ESTABELECIMENTO (NOME DE FANTASIA)", "LOJA&nbsp;TESTE"},
                 {"PORTE", "ME"},
                 {"CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL", "47.11-3-02 - Comércio varejista"},
                 {"CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS",
                  "47.12-1-00 - Minimercados\n56.11-2-03 -  Lanchonetes"},
                 {"CÓDIGO E DESCRIÇÃO DA NATUREZA JURÍDICA", "206-2 - Sociedade Empresária Limitada"},
                 {"LOGRADOURO", "R  DAS FLORES"},
                 {"NÚMERO", "100"},
                 {"COMPLEMENTO", "SALA 2"},
                 {"CEP", "12.345-678"},
                 {"BAIRRO/DISTRITO", "CENTRO"},
                 {"MUNICÍPIO", "SAO PAULO"},
                 {"UF", "SP"}};
  if (comEmail)
    c << QPair<QString, QString>{"ENDEREÇO ELETRÔNICO", "contato@teste.com.br"};
  else
    c << QPair<QString, QString>{"ENDEREÇO ELETRÔNICO", ""};
  c << QPair<QString, QString>{"TELEFONE", "(11) 3333-4444"}
    << QPair<QString, QString>{"ENTE FEDERATIVO RESPONSÁVEL (EFR)", "*****"}
    << QPair<QString, QString>{"SITUAÇÃO CADASTRAL", "ATIVA"}
    << QPair<QString, QString>{"DATA DA SITUAÇÃO CADASTRAL", "05/03/2001"}
    << QPair<QString, QString>{"MOTIVO DE SITUAÇÃO CADASTRAL", "x"};
  return c;
}

}  // namespace zuntest
