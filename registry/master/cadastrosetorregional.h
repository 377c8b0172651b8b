#pragma once
// The regional sectors of the clients and the salespeople linked to each: a
// sector needs a name; a sector that salespeople or clients use is not deleted;
// a salesperson is linked to the current sector once. Missing input is refused
// with ERecusa, a rule broken with ERecusaAviso (the form's warning box).
#include <QObject>
#include <QVariant>

class TRQDados;
class TLXQuery;

class TCadastroSetorRegional : public QObject {
  Q_OBJECT
 public:
  explicit TCadastroSetorRegional(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBSetores;     // the sectors: ID, NOME
  TLXQuery* TBVendedores;  // the salespeople (users of kind "U") by name
  TLXQuery* TBVinculados;  // the current sector's salespeople

  void Abrir();
  // Reads the sectors again (first row current) and their salespeople.
  void RecarregaSetores();
  void RecarregaVinculados();
  // Adds a sector of the store 0 with the next key; a blank name is refused.
  void Cadastrar(const QString& nome);
  // Refuses the current sector's delete while salespeople or clients use it.
  void VerificaExclusao();
  void ExcluirSetor();
  // Links the salesperson (CODUSUARIO; empty: none chosen) to the current
  // sector.
  void Vincular(const QVariant& usuario);
  // Removes the link of the current sector and the current linked salesperson.
  void ExcluirVinculo();
  int SetorAtual() const;

 private:
  int conta(const QString& sql, const QVariantList& valores) const;
  void executa(const QString& sql, const QVariantList& valores);
  TRQDados& dados_;
};
