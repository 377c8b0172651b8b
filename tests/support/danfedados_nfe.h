#pragma once
// An NF-e component for the DANFE data tests: it keeps a list of notes, the two-way DANFE
// link, and answers the NFC-e address and contingency-data questions with fixed texts so that
// a test can tell where a field came from. Also reads a sample note of the shared fixtures.
#include <QFile>
#include <QString>
#include <memory>
#include <vector>

#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "fiscal/nfe/nfer.h"
#include "tests/support/testenv.h"

namespace zuntest {

class NFeParaDANFE : public TOvNFeBase, public TOvNFeServicosDANFE {
 public:
  ~NFeParaDANFE() override {
    if (danfe_) SetDANFE(nullptr);
  }
  int NotasFiscaisCount() const override { return int(notas.size()); }
  TNFe* NotaFiscalNFe(int i) const override { return notas.at(size_t(i)).get(); }
  bool EmissaoPathNFe() const override { return false; }
  bool AdicionarLiteral() const override { return false; }
  QString GetPath(const QString& APath, const QString&, const QString&, const QString&, TDateTime,
                  const QString&) override {
    return APath;
  }
  QString GetNomeModeloDFe() const override { return QStringLiteral("NFe"); }
  TOvDFeDANFeReport* DANFE() const override { return danfe_; }
  void SetDANFE(TOvDFeDANFeReport* d) override {
    if (d == danfe_) return;
    TOvDFeDANFeReport* antigo = danfe_;
    if (antigo) antigo->RemoveFreeNotification(this);
    danfe_ = d;
    if (antigo && antigo->OvNFe() == this) antigo->SetOvNFe(nullptr);
    if (d) {
      d->FreeNotification(this);
      d->SetOvNFe(this);
    }
  }

  QString GetURLConsultaNFCe(int CUF, TfisTipoAmbiente TipoAmbiente, double Versao) override {
    return QStringLiteral("https://consulta.uf%1.amb%2/v%3").arg(CUF).arg(int(TipoAmbiente)).arg(Versao);
  }
  QString ChaveContingenciaNFe(const TNFe&) override {
    return QStringLiteral("123456789012345678901234567890123456");
  }
  QString GetURLQRCode(int, TfisTipoAmbiente, const QString& AChaveNFe, const QString&, TDateTime, Currency,
                       Currency, const QString&, double) override {
    return QStringLiteral("qrcode:") + AChaveNFe;
  }
  const TOvEventoNFeImpressao* EventoNFeImpressao() override { return nullptr; }
  const TOvRetInutNFeImpressao* InutNFeImpressao() override { return nullptr; }

  std::vector<std::unique_ptr<TNFe>> notas;

 protected:
  void Notification(TOvComponente* removido) override {
    if (removido == danfe_) danfe_ = nullptr;
  }

 private:
  TOvDFeDANFeReport* danfe_ = nullptr;
};

// Reads a sample note of shared/fixtures/nfe-samples (path below that folder).
inline bool lerAmostraNFe(const QString& relativo, TNFe& nfe) {
  const QByteArray xml = readFile(fixturesDir() + QStringLiteral("/nfe-samples/") + relativo);
  if (xml.isEmpty()) return false;
  TNFeR leitor(&nfe);
  return leitor.LerXmlDeBytes(xml);
}

}  // namespace zuntest
