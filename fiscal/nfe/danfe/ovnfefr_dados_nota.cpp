// Fills of the note datasets.
#include "fiscal/nfe/danfe/ovnfefr_dados.h"

#include "fiscal/nfe/danfe/ovnfefr_dados_interno.h"

void TOvNFeFRDados::CarregaDadosParametros() { cdsParametros_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosIdentificacao() { cdsIdentificacao_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosEmitente() { cdsEmitente_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosDestinatario() { cdsDestinatario_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosProdutos() { cdsDadosProdutos_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosCalculoImposto() { cdsCalculoImposto_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosTransportador() { cdsTransportador_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosVeiculo() { cdsVeiculo_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosVolumes() { cdsVolumes_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosDuplicatas() { cdsDuplicatas_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosISSQN() { cdsISSQN_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosLocalRetirada() { cdsLocalRetirada_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosLocalEntrega() { cdsLocalEntrega_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosFatura() { cdsFatura_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosPagamento() { cdsPagamento_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosInformacoesAdicionais() { cdsInformacoesAdicionais_->CreateDataSet(); }
void TOvNFeFRDados::CarregaDadosEventos() {
  cdsEventos_->Close();
  definirCamposEventos();
  cdsEventos_->CreateDataSet();
}
void TOvNFeFRDados::CarregaDadosInutilizacao() {
  cdsInutilizacao_->Close();
  definirCamposInutilizacao();
  cdsInutilizacao_->CreateDataSet();
}
void TOvNFeFRDados::carregarProtocolo(TOvTabelaMemoria&) {}
void TOvNFeFRDados::carregarMensagem0(TOvTabelaMemoria&) {}
