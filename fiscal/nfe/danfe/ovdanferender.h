#pragma once
// The layouts of the printed documents, drawn from the report datasets of the DANFE report
// data (Identificacao, Emitente, DadosProdutos, Parametros...), the same contract the report
// templates read: the portrait A4 DANFE of the official layout, the 80 mm NFC-e DANFE with
// its QR code, the event print and the voiding print. Each layout appends its pages to a
// prepared print.
#include <QString>
#include <functional>

#include "platform/print/relatoriopreparado.h"

class TOvTabelaMemoria;

// Read access to the datasets by name; a dataset that is missing or has no row reads empty.
class TOvDadosRelatorio {
 public:
  using Busca = std::function<const TOvTabelaMemoria*(const QString& nome)>;
  explicit TOvDadosRelatorio(Busca busca) : busca_(std::move(busca)) {}

  const TOvTabelaMemoria* Tabela(const QString& nome) const { return busca_(nome); }
  int Linhas(const QString& tabela) const;
  QString Texto(const QString& tabela, const QString& campo, int linha = 0) const;
  double Real(const QString& tabela, const QString& campo, int linha = 0) const;
  // Money text (comma decimal, dot thousands) of a real field.
  QString Valor(const QString& tabela, const QString& campo, int linha = 0,
                const QString& mascara = QStringLiteral(",0.00")) const;
  QByteArray Bytes(const QString& tabela, const QString& campo, int linha = 0) const;
  // A date-time field as "dd/mm/yyyy hh:nn:ss" (empty when unset).
  QString DataHora(const QString& tabela, const QString& campo, int linha = 0) const;

 private:
  Busca busca_;
};

// What a layout needs beyond the datasets.
struct TOvOpcoesRender {
  QString TextoQRCode;     // NFC-e: the QR code text
  bool PossuiNFe = false;  // event print: note datasets filled for this print
};

namespace OvDanfeRender {
// Model-55 DANFE, portrait A4: one or more pages per note.
void DANFeRetrato(const TOvDadosRelatorio& dados, const TOvOpcoesRender& opcoes,
                  TOvRelatorioPreparado& destino);
// NFC-e DANFE on an 80 mm roll: one page as long as its content.
void DANFCe(const TOvDadosRelatorio& dados, const TOvOpcoesRender& opcoes, TOvRelatorioPreparado& destino);
// One A4 page per event of the Eventos dataset.
void Eventos(const TOvDadosRelatorio& dados, const TOvOpcoesRender& opcoes, TOvRelatorioPreparado& destino);
// One A4 page for the voiding answer of the Inutilizacao dataset.
void Inutilizacao(const TOvDadosRelatorio& dados, const TOvOpcoesRender& opcoes,
                  TOvRelatorioPreparado& destino);

// Lines of a dataset text: CR LF, CR and LF each end a line.
QStringList LinhasDoTexto(const QString& texto);
}  // namespace OvDanfeRender
