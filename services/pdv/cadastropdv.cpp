/*
 * Supplies the terminal table, its query and its rules to the generic registry TRegistro.
 * configuracao names the table, key and generator, the constructor hands TBPDV to the base through
 * Ligar, and the overridden hooks check, prefill and refuse deletion. The connection test is
 * separate from the dataset: it works on conexao_ with the texts it is given.
 */
#include "services/pdv/cadastropdv.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/dbconnection.h"
#include "services/pdv/conexaopdv.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {

TConfigRegistro configuracao() {
  TConfigRegistro c;
  c.tabela = QStringLiteral("pdv");
  c.campoChave = QStringLiteral("codpdv");
  c.gerador = QStringLiteral("pdv_codpdv_gen");
  c.recusas = TCaixaRegistro::Mensagem;
  c.tituloImpressao = QStringLiteral("pdvs");
  c.controleNome = QStringLiteral("edNome");
  return c;
}

}  // namespace

TCadastroPDV::TCadastroPDV(TRQDados& dados, QObject* dono)
    : TRegistro(dados, configuracao(), dono), conexao_(std::make_unique<zun::data::TDBConnection>()) {
  TBPDV = new TLXQuery(this, dados.ZConnection1);
  TBPDV->setObjectName(QStringLiteral("TBPDV"));
  TBPDV->SetSQL(
      QStringLiteral("select CODPDV, NOME, COMPUTADORIP, BANCODADOS, PORTA, EXECUTAVEL, FALHASCONEXAO, "
                     "FALHACONEXAO, ULTATUALDATA, ULTIMAATUALHORA, ATUALIZA, TRANSPTUDO, CODRESPATUAL, "
                     "CODLOJA from PDV order by CODPDV"));
  Ligar(TBPDV);
}

// Defined here because the header only forward-declares TDBConnection, and unique_ptr needs the
// complete type to destroy it.
TCadastroPDV::~TCadastroPDV() = default;

void TCadastroPDV::Verificar(TDataSet& d) {
  if (d.FieldByName(QStringLiteral("NOME")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("o pdv é inválido."), QStringLiteral("edNome"));
}

void TCadastroPDV::NovoRegistro(TDataSet& d) {
  d.FieldByName(QStringLiteral("BANCODADOS")).SetAsString(BancoPadrao());
  d.FieldByName(QStringLiteral("CODLOJA"))
      .SetAsInteger(Dados().TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger());
}

void TCadastroPDV::AntesDeExcluir(TDataSet&) { throw EAbortSilencioso(); }

void TCadastroPDV::EscolheBanco(const QString& caminho) {
  if (caminho.isEmpty()) return;
  // A row already being edited or inserted receives the path directly. Nothing is posted here, so
  // the path stays pending until the record is saved.
  if (TBPDV->State() == TDataSetState::dsBrowse) {
    if (TBPDV->IsEmpty())
      TBPDV->Append();
    else
      TBPDV->Edit();
  }
  TBPDV->FieldByName(QStringLiteral("BANCODADOS")).SetAsString(caminho);
}

bool TCadastroPDV::TestaConexao(const QString& banco, const QString& servidor) {
  try {
    zun::pdv::ConectaBancoPDV(Dados(), *conexao_, banco, servidor);
    // The connection stays open in conexao_, where Conexao gives access to it.
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
