#pragma once
// The documents a new note is built from: point-of-sale sales, DAV pre-sale documents and issued
// notes of the current store. The sales and DAV searches keep an import list (TBVI, the items
// TBItens, the discount per sale TBDescontos, the totals vTotal and vDesconto) that the
// workbench reads after OK; nothing is written to the database.
#include <QColor>
#include <QDate>
#include <QObject>

class TLXQuery;
class TRQDados;
namespace zun::data {
class TMemTable;
}

enum class TTipoDocumentos { Vendas, DAV, NFe };

class TPesquisaDocumentos : public QObject {
  Q_OBJECT
 public:
  TPesquisaDocumentos(TRQDados& dados, TTipoDocumentos tipo, QObject* dono = nullptr);

  // The search of the filter bar. Criterio is the position in "Pesquisar por..." (0 none).
  struct TFiltro {
    QDate di, df;
    int criterio = 0;
    QString texto;
    int pdv = TodosPdvs;        // sales: a CODPDV, -1 the counter ("<Balcão>")
    int dataPor = 0;            // notes: 0 issue, 1 entry, 2 import date
    bool ignorarDatas = false;  // notes
    bool entrada = false;       // notes: incoming (purchase) notes
  };
  static constexpr int TodosPdvs = -2;

  TTipoDocumentos Tipo() const { return tipo_; }
  TLXQuery *TBVenda, *TBProdutos, *TBParcelas = nullptr, *TBPDV = nullptr;
  zun::data::TMemTable *TBVI = nullptr, *TBItens = nullptr, *TBDescontos = nullptr;
  double vTotal = 0, vDesconto = 0;
  QString vSQL;
  // The configured service-fee product of the DAV (IDPRODSERV).
  int IdProdutoServico = 0;

  void Pesquisar(const TFiltro& f);
  // Whether the current document was exported to a note already, and whether it is listed.
  bool Exportada() const;
  bool Inserida() const;
  // Adds the current document with its items (sales: without the cancelled ones, by their
  // short names when asked).
  void Adicionar(bool nomesResumidos = false);
  // Removes the current document of the import list with its items and discount.
  void Remover();
  // Whether OK has something chosen: the import list, or (notes) the list found.
  bool TemEscolha() const;

  // The status of a note by TIPOREGISTRO and STATUSNFE, and the colour of its cell (invalid:
  // unchanged).
  static QString SituacaoNFe(int tiporegistro, const QString& statusnfe, QColor* cor = nullptr);
  // The description of a CFOP of the sales dialog.
  static QString DescricaoCFOP(const QString& cfop);

 private:
  void criaListas();
  void adicionaTaxaServico();
  TRQDados& dados_;
  TTipoDocumentos tipo_;
};
