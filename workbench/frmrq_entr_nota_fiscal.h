#pragma once
// The NF-e workbench, the program's main window: its modes by executable name, its menus and
// status bar, and the steps after a successful login.
#include <QMainWindow>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;

class TfrmRQ_Entr_Nota_Fiscal : public QMainWindow {
  Q_OBJECT
 public:
  // argumentos: the program's command line (without the program itself).
  explicit TfrmRQ_Entr_Nota_Fiscal(QWidget* parent = nullptr, const QStringList& argumentos = {});

  // The running executable's file name in upper case ("ZUNNFE.EXE" for the standalone program;
  // a Linux executable without an ending counts as if it had ".EXE").
  static QString NomeExecutavel();
  // True when the executable is the standalone NF-e program.
  bool Standalone() const { return standalone_; }
  // True when no login is asked at start ("MASTER" in any parameter, in any case).
  bool SemLogin() const { return semLogin_; }

  QString TipoEntrada_Saida;
  int varVendedorCODNIVEL = 0;
  int varVendedorSOCIO = 0;
  int varVendedorIDDESCONTO = 0;

  QMenu* mnEdicao = nullptr;
  QMenu* mnFerramentas = nullptr;
  QMenu* mnSeguranca = nullptr;
  QAction* actExibirRetornoNota = nullptr;
  QAction* actFechar = nullptr;
  QLabel* pnTotalNota = nullptr;
  QLabel* pnUsuario = nullptr;
  QWidget* crdUpdate = nullptr;
  QLabel* lbStatusUpdate = nullptr;
  QStackedWidget* Notebook1 = nullptr;
  QTimer* tmUpdate = nullptr;

  // After a successful login: the user's rights, the store choice and the caption.
  void UserControl1LoginSucess(int codusuario, const QString& nome);
  // The mode of an executable name: captions, menus and panels of the standalone program.
  void aplicaModo(const QString& nomeExecutavel);

 private:
  void montaTela();
  bool standalone_ = false;
  bool semLogin_ = false;
};
