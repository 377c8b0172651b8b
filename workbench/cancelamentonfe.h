#pragma once
// The cancellation of an authorised NF-e and its record: the checks of what the operator typed,
// the event sent with the store's record of pending events, and the accepted cancellation
// (135 or 155) recorded on the store's document holding the key, with its stock moved back and
// its open receivables removed, in one transaction. Also "Marcar não cancelada": after the
// authority confirms the note is authorised, the document, its stock and its receivables are
// made those of an authorised note again.
#include <QList>
#include <QString>
#include <functional>

#include "base/tdatetime.h"
#include "documents/financeironota.h"
#include "fiscal/dfe/messages/evento.h"

class TRQDados;
class TOvNFe;

class TCancelamentoNFe {
 public:
  TCancelamentoNFe(TRQDados& dados, TOvNFe& nfe, int codloja);

  // The justification of a cancellation or a voiding, trimmed: 15 to 255 characters, else
  // ERecusa with the message and `controle`.
  static QString ConfereJustificativa(const QString& texto,
                                      const QString& controle = QStringLiteral("edJusiticativa"));
  // The key's digits, when they make a valid key; else ERecusa "A Chave é inválida".
  static QString ConfereChave(const QString& chave, const QString& controle = QStringLiteral("edChave"));
  // A whole number typed as text; else ERecusa "Valor inválido: <texto>".
  static int ConfereInteiro(const QString& texto, const QString& controle = {});

  struct TPedido {
    QString Chave;  // digits (or with other characters around them)
    QString CNPJ;   // author; empty: the loaded note's emitter
    QString Protocolo;
    QString Justificativa;
    int Lote = 1;
    // The file path's event versions ("1.00").
    bool Versao100 = false;
    TDateTime dhEvento;  // empty: Agora()
  };
  enum class TSituacao {
    Gravada,        // recorded on the document
    SemDocumento,   // accepted, but no document of the store holds the key
    FalhaGravacao,  // accepted, the record failed (nothing of it stays)
    Recusada,       // the authority refused it: nothing written
    SemResposta,    // sent, no answer: pending, nothing written
    NaoEnviada,     // not sent (engine refusal, transport, a pending send not settled)
  };
  struct TResultado {
    TSituacao Situacao = TSituacao::NaoEnviada;
    QString Mensagem;
    int CODVENDA = 0;
    QList<TContaQuitada> Quitadas;
    TRetInfEvento Evento;
    QString RetornoWS, RetWS;
  };
  TResultado Cancela(const TPedido& p);
  // The record of an accepted cancellation (135 or 155) of the key, the pending rows settled in
  // the same transaction.
  TResultado Grava(const TRetInfEvento& r, const QString& chave, const QString& justificativa,
                   const QList<int>& pendentes = {});
  // The store's document whose ARQUIVONFE holds the key (compared on its digits); 0 without one.
  int DocumentoDaChave(const QString& chave) const;

  // "Marcar não cancelada" of the document: refused unless the key query answers 100 or 150.
  // The message says what was done.
  bool MarcaNaoCancelada(int codvenda, QString& mensagem);

  // The moment of sending (the store's clock); a test sets another.
  std::function<TDateTime()> Agora;
  // Runs in the record's transaction right after the stock is moved back (a test injects a failure).
  std::function<void()> AposEstorno;

 private:
  TRQDados& dados_;
  TOvNFe& nfe_;
  int codloja_;
};
