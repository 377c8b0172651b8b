#pragma once
// The base of the program's components: removal notices between linked components
// (TOvComponente) and the component set's common base with its About entry (TOvComponent).
#include <QString>
#include <vector>

// A component that tells the components registered with it when it goes away.
class TOvComponente {
 public:
  TOvComponente() = default;
  TOvComponente(const TOvComponente&) = delete;
  TOvComponente& operator=(const TOvComponente&) = delete;
  virtual ~TOvComponente();
  virtual QString ClassName() const { return QStringLiteral("TOvComponente"); }
  // Registers (or withdraws) the removal notice of outro about this component.
  void FreeNotification(TOvComponente* outro);
  void RemoveFreeNotification(TOvComponente* outro);

 protected:
  // Called on each registered component when this one is destroyed.
  virtual void Notification(TOvComponente* removido) { (void)removido; }

 private:
  std::vector<TOvComponente*> avisar_;
};

// What the About entry of a component shows: the component's class and the program.
using TOvAboutInfo = QString;

// Base of the components whose names begin with "TOv" (label printer, bank slips, mail...).
class TOvComponent : public TOvComponente {
 public:
  QString ClassName() const override { return QStringLiteral("TOvComponent"); }
  // Not stored: computed from the class each time it is read.
  TOvAboutInfo AboutOv() const;
};
