#pragma once
// The rules of the chart of accounts (no widgets): revenue and expense groups with their
// sub-groups, the proposal of a new sub-group's code, the checks of a group's or sub-group's
// save, the rename of a group moving its sub-groups with it (both or neither), and the store's
// default plans.
#include <QObject>
#include <QString>

#include "platform/data/dbdataset.h"

class TRQDados;
class TLXQuery;

class TPlanoContas : public QObject {
  Q_OBJECT
 public:
  explicit TPlanoContas(TRQDados& dados, QObject* dono = nullptr);

  // Groups and sub-groups of revenue (0) and expense (1).
  TLXQuery* Grupos(int rc) const { return rc == 0 ? TBPlanRC : TBPLan_Desp; }
  TLXQuery* Subgrupos(int rc) const { return rc == 0 ? TBSubPlan_R : TBSubDesp2; }
  TLXQuery *TBPlanRC, *TBSubPlan_R, *TBPLan_Desp, *TBSubDesp2;
  // The store's configuration row (the default plans) and the lists its combos pick from.
  TLXQuery *TBConfig, *TBContasPadrao, *TBSubReceitas, *TBSubDespesas;

  void Abrir();
  // The sub-groups of the current group again.
  void ReabreSubgrupos(int rc);
  // The code proposed for a new sub-group of the current group.
  QString ProximoSubgrupo(int rc) const;
  // Posts the group being edited; a rename moves its sub-groups in the same transaction.
  void GravarGrupo(int rc);
  void GravarSubgrupo(int rc);
  // Refused while the group has sub-groups.
  void ExcluirGrupo(int rc);
  // Posts the default plans when they are being edited (the form's closing).
  void Fechar();

 private:
  void antesDeGravarGrupo(zun::data::TDataSet& d);
  void antesDeGravarSubgrupo(zun::data::TDataSet& d);
  TRQDados& dados_;
  QString codigoAntigo_;
};
