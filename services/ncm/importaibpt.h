#pragma once
// The tax-burden import's logic: TIPI refilled from the IBPT table in one transaction. Each NCM
// that comes back keeps its CEST, ALIQUOTA and ID_CF; NCMs the table no longer holds are gone;
// a rejected row is listed and skipped; cancelling or a failure leaves TIPI as it was.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TRQDados;
class TLXQuery;
class TOvIBPTax;

struct TResultadoImportacaoIBPT {
  bool lida = false;       // the table had entries (else TIPI was not touched)
  bool cancelada = false;  // rolled back by the operator
  int linhas = 0;          // TIPI rows after the import
  QStringList rejeitados;  // "code   - description" of each rejected entry
  QString versao;
};

class TImportaIBPT : public QObject {
  Q_OBJECT
 public:
  explicit TImportaIBPT(TRQDados& dados, QObject* dono = nullptr);

  TOvIBPTax* OvIBPTax1;
  TLXQuery* IBQuery1;  // all of TIPI ordered by NCM, for the table page's grid
  // The component's line errors: the line, the message and an empty line for each.
  QStringList ErrosLinha;

  // Told of each entry written (index from 0, count); false cancels the import.
  using TProgresso = std::function<bool(int posicao, int total)>;
  // Reads the table (from `arquivo`, or downloaded from `url` when the name is blank) and
  // refills TIPI. Download and read failures reach the caller with TIPI unchanged.
  TResultadoImportacaoIBPT Importar(const QString& arquivo, const QString& url,
                                    const TProgresso& progresso = {});
  // The end message of an import.
  static QString MensagemFinal(const TResultadoImportacaoIBPT& r);
  // "Pesquisar...": the entry's lines, or "Código não encontrado!".
  QString Pesquisar(const QString& codigo, bool parcial) const;
  void ReabrirTabela();

 private:
  TRQDados& dados_;
};
