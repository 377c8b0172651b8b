#pragma once
// The update download form ("Orvalta, Atualização"): downloads the store's installation packages
// and program files from the update FTP server, or the update program from the HTTP base
// address, in parallel parts with a resume state, and opens the finished download (then the
// program ends) only after its signature checks.
#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "services/update/configupdate.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QThread;

namespace zun::update {
class TDownloadPartes;
}

// A progress bar of several segments, one blue segment per part of a download.
class TBarraSegmentos : public QWidget {
  Q_OBJECT

 public:
  explicit TBarraSegmentos(QWidget* pai = nullptr);
  void Limpar();
  void AdicionaSegmento(int indice, qint64 inicio, qint64 fim, qint64 total);
  void PosicaoSegmento(int indice, qint64 feitos);
  int Segmentos() const { return int(segmentos_.size()); }
  // The bytes done of all segments.
  qint64 Feitos() const;
  QSize sizeHint() const override { return {400, 22}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  struct TSegmento {
    qint64 inicio = 0, fim = -1, feitos = 0;
  };
  QList<TSegmento> segmentos_;
  qint64 total_ = 0;
};

class TfrmUpdateRapido : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString ArquivodeOrigem MEMBER ArquivodeOrigem)
  Q_PROPERTY(QString ArquivodeDestino MEMBER ArquivodeDestino)

 public:
  explicit TfrmUpdateRapido(QWidget* pai = nullptr);
  ~TfrmUpdateRapido() override;

  QString ArquivodeOrigem;   // the HTTP download's file name, below the base address
  QString ArquivodeDestino;  // where it goes
  QString Arquivo;           // the local file of the current download

  // The settings file written at close.
  static QString ArquivoConfiguracao();
  // The message list's lines (the list keeps the last 1000).
  QStringList Mensagens() const;
  void AdicionaMensagem(const QString& texto);

  // The hidden tool panel's commands.
  Q_INVOKABLE void Abortar();
  Q_INVOKABLE void Retomar();
  Q_INVOKABLE void Pausar();
  Q_INVOKABLE void LimparMensagens();
  Q_INVOKABLE void Testar();

 signals:
  // A finished download was opened and the program's end requested.
  void EncerramentoPedido();

 protected:
  void done(int resultado) override;

 private:
  struct TPacote {
    const char* pastaServidor;
    const char* arquivoServidor;
    const char* arquivoLocal;
  };
  void BaixaPacote(const TPacote& pacote);
  void BaixaHttp();
  // Steps 3 to 5: the FTP downloader's settings from the tool panel.
  bool IniciaFtp(bool retomar, const QString& prefixoErro);
  void Concluido(int codigo, const QString& motivo);
  // The signature of the finished download, by the same protocol and account (FTP: its name in
  // the server folder; HTTP: its address), then its check.
  void ConfereAssinatura(const QString& origemAssinatura, bool http);
  void AbreDownload();
  void Recusa(const QString& motivo);
  zun::net::TPedidoHttp PedidoHttp(const QString& url) const;
  zun::update::TConfigUpdate ConfigFtp() const;
  // A request to the tool panel's server for its folder + `nome` (a file name, or a path
  // relative to that folder).
  zun::net::TPedidoHttp PedidoServidor(const QString& nome) const;
  void GravaConfiguracao();
  // Runs `tarefa` on a worker thread that the form waits for when it is destroyed.
  void EmSegundoPlano(std::function<void()> tarefa);

  zun::update::TConfigUpdate config_;
  zun::update::TDownloadPartes* download_ = nullptr;
  bool http_ = false;
  bool conferindo_ = false;
  QList<QThread*> auxiliares_;

  QGroupBox *grpVekMaster = nullptr, *grpVekNFe = nullptr, *pnFerramentas = nullptr;
  QPushButton *btnMasterCompleto = nullptr, *btnMasterExe = nullptr, *btnNFeCompleto = nullptr,
              *btnNFeExe = nullptr, *btnPdvExe = nullptr, *btnBaixar = nullptr, *btnFechar = nullptr;
  QLineEdit* edPartes = nullptr;
  QLabel *lbEstatisticas = nullptr, *lbSobre = nullptr;
  TBarraSegmentos* barra = nullptr;
  QListWidget* lstMensagens = nullptr;
  QLineEdit *edServidor = nullptr, *edPorta = nullptr, *edUsuario = nullptr, *edSenha = nullptr,
            *edPasta = nullptr, *edCaminhoLocal = nullptr, *edArquivo = nullptr, *edTamanhoAssumido = nullptr;
  QCheckBox *chkPassivo = nullptr, *chkBinario = nullptr;
};
