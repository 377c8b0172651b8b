#pragma once
// The note INI layout: one NF-e model written out as, and filled from, a plain INI text with
// one section per group and one numbered section per list entry (Produto001, NVE001002...).
// The writer and the reader are not mirrors: the reader also takes the older key and section
// names and a few groups that are never written.
#include <QString>

#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/enumeracoesnfe.h"

class TNFe;

// What the layout takes from the component's settings: the model named in the key error, the
// default layout version, environment and form of emission of a note read without them.
struct TNFeIniPadroes {
  TfisModeloDF ModeloDF = moNFe;
  TfisVersaoDF VersaoDF = ve400;
  TfisTipoAmbiente Ambiente = taHomologacao;
  int FormaEmissaoCodigo = 1;
};

class TNFeIniLayout {
 public:
  // The longest list the three-digit positions hold.
  static constexpr int kMaxPosicoes = 999;

  explicit TNFeIniLayout(TNFe& nfe, const TNFeIniPadroes& padroes = TNFeIniPadroes());

  // The INI text of the model (lines ending in CR LF, no empty line). Raises EOvNFeException
  // when infNFe.ID holds no valid access key, or a list is longer than 999 entries.
  QString GerarIni() const;

  // Fills the model from INI text or from the INI file it names: single fields overwritten,
  // list entries appended. Raises EOvException on text that is no INI or a missing file, on a
  // note that is not whole (a section a note cannot lack, a product section after the end of
  // the product list, a product position of four digits), and EConvertError naming the
  // section and key of a value that cannot be read. A refused note leaves the model as it was.
  void LerIni(const QString& iniOuCaminho);

 private:
  TNFe& nfe_;
  TNFeIniPadroes padroes_;
};
