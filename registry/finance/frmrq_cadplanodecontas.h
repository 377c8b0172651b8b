#pragma once
// The chart of accounts "Planos de contas": revenue and expense groups with their sub-groups,
// each list edited in its grid with a navigator, and the store's default plans.
#include <QDialog>
#include <memory>

class QComboBox;
class QPushButton;
class QTabWidget;
class QToolButton;
class TGradeLista;
class TLXQuery;
class TPlanoContas;

class tfrmrq_cadplanodecontas : public QDialog {
  Q_OBJECT
 public:
  explicit tfrmrq_cadplanodecontas(QWidget* dono = nullptr);
  ~tfrmrq_cadplanodecontas() override;

  TPlanoContas& Logica() const { return *logica_; }

  QTabWidget* pgPlanos;
  TGradeLista *gradeGruposRec, *gradeSubRec, *gradeGruposDesp, *gradeSubDesp;
  QPushButton* btnFechar;
  // The default plans: code and description combos of each column, in the page's order.
  struct TPadrao {
    const char* coluna;
    QComboBox *codigo, *descricao;
  };
  QList<TPadrao> padroes;

  // The navigator button of a grid ("Inserir novo", "Salva as alterações..." and so on).
  QToolButton* Botao(TGradeLista* grade, const QString& dica) const;

 protected:
  void done(int r) override;

 private:
  QWidget* paginaPlanos(int rc, const QString& grupos, const QString& subgrupos, TGradeLista*& g,
                        TGradeLista*& s);
  QWidget* navegador(QWidget* dono, TGradeLista* grade, TLXQuery* q, int rc, bool grupo);
  QWidget* paginaPadroes();
  bool executa(const std::function<void()>& passo);
  std::unique_ptr<TPlanoContas> logica_;
};
