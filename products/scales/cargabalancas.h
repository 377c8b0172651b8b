#pragma once
// The item files read by the scale management programs: "CADTXT.TXT" and "SETORTXT.TXT" for the
// Filizola programs, "TXITENS.TXT" for the Toledo one. The records are pure functions of the
// product's values; one writer puts a whole load into the destination folder.
//
// The records have fixed widths that the scale programs read by position, so a product whose code
// is not a number or does not fit the 6-digit code field, or whose price does not fit the price
// field, is left out of the file and reported, rather than cut (it would sell under another
// product's code) or written past the record's width.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "base/currency.h"

// The three programs the form offers, in its order.
enum class TProgramaBalanca { TSCFilizola = 0, MGVToledo = 1, SmartEditor = 2 };

// One product of the scale list, as the list shows it.
struct TProdutoBalanca {
  QString codigo;       // product code, also the item code on the scale
  QString pesoUnidade;  // "P" by weight, "U" by unit, empty otherwise
  QString nome;         // scale name (already falling back to the short name or the name)
  Currency precoVenda;  // price in force
  int validade = 0;     // shelf life in days
  int indiceMemoria = 0;
  int tecla = 0;
  int codSetor = 0;
  QString nomeSetor;  // the product's own sector name
};

// With "Apenas um código de SETOR ou DEPARTAMENTO" checked, every product goes under one sector.
struct TSetorCarga {
  bool apenasUm = false;
  int codigo = 0;
  QString nome;
};

// The value in fixed notation with the given decimals (8 significant digits), without "," and
// ".", cut to its first `largura` characters and left-padded with "0" to `largura`.
QString NumeroFixo(int largura, int decimais, double valor);

// The records of one product; empty when the product does not fit the record (see above).
std::optional<QString> LinhaCadTxt(const TProdutoBalanca& p);
std::optional<QString> LinhaSetorTxt(const TProdutoBalanca& p, const TSetorCarga& setor,
                                     TProgramaBalanca programa);
std::optional<QString> LinhaTxItens(const TProdutoBalanca& p, const TSetorCarga& setor);

struct TArquivoCarga {
  QString nome;  // file name in the destination folder
  QStringList linhas;
};

struct TProdutoDeixado {
  QString codigo;
  QString nome;
  QString motivo;
};

struct TCargaBalanca {
  std::vector<TArquivoCarga> arquivos;
  std::vector<TProdutoDeixado> deixados;  // products that could not be written, in list order
  int escritos = 0;                       // products written
};

// The files of a program for the products in list order. A product with a price of 0 or less,
// or with an empty code, is not written and not reported.
TCargaBalanca MontaCargaBalanca(TProgramaBalanca programa, const std::vector<TProdutoBalanca>& produtos,
                                const TSetorCarga& setor);

// One message listing the products left out ("" when none was).
QString MensagemProdutosDeixados(const TCargaBalanca& carga);

// Writes every file of the load into the folder, each whole or not at all, in the ANSI code page
// with CR LF after every line. False (and *erro) when a file could not be written.
bool GravaCargaBalanca(const QString& pasta, const TCargaBalanca& carga, QString* erro = nullptr);
