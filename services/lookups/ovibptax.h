#pragma once
// The IBPT table of approximate tax burdens: loaded from its semicolon-separated CSV file
// (downloaded, or read from a file, a stream or a string list), searched by code and exported in
// five formats.
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "base/tdatetime.h"
#include "services/lookups/ovhttp.h"

class EOvIBPTax : public EOvException {
 public:
  using EOvException::EOvException;
};

enum TOvIBPTaxTabela { tabNCM = 0, tabNBS = 1, tabLST = 2 };
enum TOvIBPTaxExporta { exTXT, exCSV, exDSV, exXML, exHTML };

struct TOvIBPTaxRegistro {
  QString NCM, Excecao, Descricao;
  TOvIBPTaxTabela Tabela = tabNCM;
  double FederalNacional = 0, FederalImportado = 0, Estadual = 0, Municipal = 0;
};

// An owning list of entries.
class TOvIBPTaxRegistros {
 public:
  TOvIBPTaxRegistro& New();
  TOvIBPTaxRegistro& Items(int i) const { return *itens_.at(size_t(i)); }
  int Count() const { return int(itens_.size()); }
  void Clear() { itens_.clear(); }

 private:
  std::vector<std::unique_ptr<TOvIBPTaxRegistro>> itens_;
};

// The fields of one CSV line: ";" separates, double quotes may enclose a field (a doubled quote
// inside is one quote), blanks and control characters after a separator are skipped, and a
// trailing ";" adds an empty field.
QStringList DividirLinhaIBPTax(const QString& linha);

class TOvIBPTax : public TOvHTTP {
  Q_OBJECT
 public:
  explicit TOvIBPTax(QObject* dono = nullptr);

  QString URLDownload;
  QStringList Arquivo;  // the raw lines of the last loaded file
  TOvIBPTaxRegistros Itens;
  QString VersaoArquivo, ChaveArquivo, Fonte;
  TDateTime VigenciaInicio, VigenciaFim;
  QString Token, CNPJEmpresa;  // credentials of the online tax query, which the program never uses
  std::function<void(const QString& linha, const QString& erro)> OnErroImportacao;

  bool DownloadTabela();
  bool AbrirTabela(const QString& arquivo);
  bool AbrirTabela(QIODevice& fluxo);
  bool AbrirTabela(const QStringList* lista);

  // The first entry of that code, exception and table; nullptr when none.
  const TOvIBPTaxRegistro* Procurar(const QString& codigo, const QString& excecao, TOvIBPTaxTabela tabela,
                                    bool parcial = false) const;
  bool Procurar(const QString& codigo, QString& excecao, QString& descricao, int& tabela,
                double& federalNacional, double& federalImportado, double& estadual, double& municipal,
                bool parcial = false) const;

  void Exportar(const QString& arquivo, TOvIBPTaxExporta tipo) const;
  void Exportar(const QString& arquivo, const QString& delimitador, bool comAspas) const;

  // The text each export writes (before the ANSI conversion).
  QString TextoExportado(TOvIBPTaxExporta tipo) const;
  QString TextoDelimitado(const QString& delimitador, bool comAspas) const;

 private:
  int interpretar();
  void verificarAberta() const;
  static void gravar(const QString& arquivo, const QString& texto);
};
