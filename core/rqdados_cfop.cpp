// The table of fiscal operation codes written by LancaCFOP: operation, group, destination,
// explanation, title and code of each entry, in the order written (two codes are written twice;
// the later write stays).
#include "core/rqdados_cfop.h"

// Supplies the fixed list of fiscal operation codes as read-only data, built on the first call and
// shared by every later one. Nothing is looked up, filtered or merged here: a caller gets the rows
// in written order and must walk them in that order, because 2411 and 5110 each occupy two
// adjacent rows with different explanations and the second has to win. The leading digit of a code
// agrees with its operation and destination: 1 is Entrada from Mesmo estado, 2 Entrada from Outro
// estado, 5 Saída to Mesmo estado, 6 Saída to Outro estado.
const std::vector<TEntradaCFOP>& TabelaCFOP() {
  // Function-local static, so construction happens once, even if several threads make the first
  // call together. Values in a row are matched by position, and neighbouring string literals join
  // into one, so a comma lost between explanation and title would fuse them and move the code into
  // the title's place. An empty group is normal for plain purchases and sales, such as 1102 and
  // 5102, and for the billing entries 5922 and 6922; the explanation is empty only for 1912 and
  // 2912, so readers must accept both. New rows should keep the ascending code order and the digit
  // pattern.
  static const std::vector<TEntradaCFOP> tabela = {
      {"Entrada", "", "Mesmo estado",
       "Compra de produtos, de fornecedor do seu estado, sem substituição tributária",
       "Compra para comercialização", "1102"},
      {"Entrada", "Transferência", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: transferência para comercialização.",
       "Transferência para comercialização", "1152"},
      {"Entrada", "Transferência", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: transferência para utilização na prestação de "
       "serviço.",
       "Transferência para utilização na prestação de serviço", "1154"},
      {"Entrada", "Devolução", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: devolução de venda de mercadoria adquirida ou "
       "recebida de terceiros.",
       "Devolução de venda de mercadoria adquirida ou recebida de terceiros", "1202"},
      {"Entrada", "Devolução", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: devolução de venda de mercadoria adquirida ou "
       "recebida de terceiros, destinada à Zona Franca de Manaus ou Áreas de Livre Comércio.",
       "Devolução de venda de mercadoria adquirida ou recebida de terceiros, destinada à Zona Franca de "
       "Manaus ou Áreas de Livre Comércio",
       "1204"},
      {"Entrada", "Devolução", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: devolução de mercadoria adquirida ou recebida de "
       "terceiros, remetida em transferência.",
       "Devolução de mercadoria adquirida ou recebida de terceiros, remetida em transferência", "1209"},
      {"Entrada", "", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: compra para comercialização em operação com "
       "mercadoria sujeita ao regime de substituição tributária.",
       "Compra para comercialização em operação com mercadoria sujeita ao regime de substituição tributária",
       "1403"},
      {"Entrada", "Transferência", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: transferência para comercialização em operação com "
       "mercadoria sujeita ao regime de substituição tributária.",
       "Transferência para comercialização em operação com mercadoria sujeita ao regime de substituição "
       "tributária",
       "1409"},
      {"Entrada", "Devolução", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: devolução de venda de mercadoria adquirida ou "
       "recebida de terceiros em operação com mercadoria sujeita ao regime de substituição tributária.",
       "Devolução de venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria "
       "sujeita ao regime de substituição tributária",
       "1411"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: retorno de mercadoria adquirida ou recebida de "
       "terceiros remetida para venda fora do estabelecimento em operação com mercadoria sujeita ao regime "
       "de substituição tributária.",
       "Retorno de mercadoria adquirida ou recebida de terceiros remetida para venda fora do estabelecimento "
       "em operação com mercadoria sujeita ao regime de substituição tributária",
       "1415"},
      {"Entrada", "Transferência", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: transferência de bem do ativo imobilizado.",
       "Transferência de bem do ativo imobilizado", "1552"},
      {"Entrada", "Devolução", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: devolução de venda de bem do ativo imobilizado.",
       "Devolução de venda de bem do ativo imobilizado", "1553"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: retorno de bem do ativo imobilizado remetido para "
       "uso fora do estabelecimento.",
       "Retorno de bem do ativo imobilizado remetido para uso fora do estabelecimento", "1554"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: entrada de bem do ativo imobilizado de terceiro, "
       "remetido para uso no estabelecimento.",
       "Entrada de bem do ativo imobilizado de terceiro, remetido para uso no estabelecimento", "1555"},
      {"Entrada", "Transferência", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: transferência de material para uso ou consumo.",
       "Transferência de material para uso ou consumo", "1557"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: retorno de remessa para venda fora do "
       "estabelecimento.",
       "Retorno de remessa para venda fora do estabelecimento", "1904"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: retorno de mercadoria remetida para depósito "
       "fechado ou armazém geral.",
       "Retorno de mercadoria remetida para depósito fechado ou armazém geral", "1906"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: retorno simbólico de mercadoria remetida para "
       "depósito fechado ou armazém geral.",
       "Retorno simbólico de mercadoria remetida para depósito fechado ou armazém geral", "1907"},
      {"Entrada", "Consignação", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: entrada de bem por conta de contrato de comodato.",
       "Entrada de bem por conta de contrato de comodato", "1908"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: retorno de bem remetido por conta de contrato de "
       "comodato.",
       "Retorno de bem remetido por conta de contrato de comodato", "1909"},
      {"Entrada", "Consignação", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: entrada de bonificação, doação ou brinde.",
       "Entrada de bonificação, doação ou brinde", "1910"},
      {"Entrada", "Consignação", "Mesmo estado", "",
       "Entrada de mercadoria ou bem recebido para demonstração", "1912"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: retorno de mercadoria ou bem remetido para "
       "demonstração.",
       "Retorno de mercadoria ou bem remetido para demonstração", "1913"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: retorno de mercadoria ou bem remetido para "
       "exposição ou feira.",
       "Retorno de mercadoria ou bem remetido para exposição ou feira", "1914"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: entrada de mercadoria ou bem recebido para "
       "conserto ou reparo.",
       "Entrada de mercadoria ou bem recebido para conserto ou reparo", "1915"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: retorno de mercadoria ou bem remetido para "
       "conserto ou reparo.",
       "Retorno de mercadoria ou bem remetido para conserto ou reparo", "1916"},
      {"Entrada", "Consignação", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: entrada de mercadoria recebida em consignação "
       "mercantil ou industrial.",
       "Entrada de mercadoria recebida em consignação mercantil ou industrial", "1917"},
      {"Entrada", "Devolução", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: devolução de mercadoria remetida em consignação "
       "mercantil ou industrial.",
       "Devolução de mercadoria remetida em consignação mercantil ou industrial", "1918"},
      {"Entrada", "Consignação", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: entrada de vasilhame ou sacaria.",
       "Entrada de vasilhame ou sacaria", "1920"},
      {"Entrada", "Consignação", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: retorno de vasilhame ou sacaria.",
       "Retorno de vasilhame ou sacaria", "1921"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: retorno de mercadoria remetida para "
       "industrialização por conta e ordem do adquirente, quando aquela não transitar pelo estabelecimento "
       "do adquirente.",
       "Retorno de mercadoria remetida para industrialização por conta e ordem do adquirente, quando aquela "
       "não transitar pelo estabelecimento do adquirente",
       "1925"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Entrada de fornecedor ou remetente do seu estado: outra entrada de mercadoria ou prestação de "
       "serviço não especificada.",
       "Outra entrada de mercadoria ou prestação de serviço não especificada", "1949"},
      {"Entrada", "", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: compra para comercialização.",
       "Compra para comercialização", "2102"},
      {"Entrada", "Transferência", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: transferência para comercialização.",
       "Transferência para comercialização", "2152"},
      {"Entrada", "Transferência", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: transferência para utilização na prestação de "
       "serviço.",
       "Transferência para utilização na prestação de serviço", "2154"},
      {"Entrada", "Devolução", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: devolução de venda de mercadoria adquirida ou "
       "recebida de terceiros.",
       "Devolução de venda de mercadoria adquirida ou recebida de terceiros", "2202"},
      {"Entrada", "Devolução", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: devolução de venda de mercadoria adquirida ou "
       "recebida de terceiros, destinada à Zona Franca de Manaus ou Áreas de Livre Comércio.",
       "Devolução de venda de mercadoria adquirida ou recebida de terceiros, destinada à Zona Franca de "
       "Manaus ou Áreas de Livre Comércio",
       "2204"},
      {"Entrada", "Devolução", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: devolução de mercadoria adquirida ou recebida de "
       "terceiros, remetida em transferência.",
       "Devolução de mercadoria adquirida ou recebida de terceiros, remetida em transferência", "2209"},
      {"Entrada", "", "Outro estado",
       "Compra de produtos, de fornecedor de outro estado, com substituição tributária",
       "Compra para comercialização em operação com mercadoria sujeita ao regime de substituição tributária",
       "2403"},
      {"Entrada", "Transferência", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: transferência para comercialização em operação "
       "com mercadoria sujeita ao regime de substituição tributária.",
       "Transferência para comercialização em operação com mercadoria sujeita ao regime de substituição "
       "tributária",
       "2409"},
      {"Entrada", "Devolução", "Outro estado",
       "Devolução de venda com substituição tributária, de cliente de outro estado.",
       "Devolução de venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria "
       "sujeita ao regime de substituição tributária",
       "2411"},
      {"Entrada", "Devolução", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: devolução de venda de mercadoria adquirida ou "
       "recebida de terceiros em operação com mercadoria sujeita ao regime de substituição tributária.",
       "Devolução de venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria "
       "sujeita ao regime de substituição tributária",
       "2411"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: retorno de mercadoria adquirida ou recebida de "
       "terceiros remetida para venda fora do estabelecimento em operação com mercadoria sujeita ao regime "
       "de substituição tributária.",
       "Retorno de mercadoria adquirida ou recebida de terceiros remetida para venda fora do estabelecimento "
       "em operação com mercadoria sujeita ao regime de substituição tributária",
       "2415"},
      {"Entrada", "", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: compra de bem para o ativo imobilizado.",
       "Compra de bem para o ativo imobilizado", "2551"},
      {"Entrada", "Transferência", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: transferência de bem do ativo imobilizado.",
       "Transferência de bem do ativo imobilizado", "2552"},
      {"Entrada", "Devolução", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: devolução de venda de bem do ativo imobilizado.",
       "Devolução de venda de bem do ativo imobilizado", "2553"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: retorno de bem do ativo imobilizado remetido "
       "para uso fora do estabelecimento.",
       "Retorno de bem do ativo imobilizado remetido para uso fora do estabelecimento", "2554"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: entrada de bem do ativo imobilizado de terceiro, "
       "remetido para uso no estabelecimento.",
       "Entrada de bem do ativo imobilizado de terceiro, remetido para uso no estabelecimento", "2555"},
      {"Entrada", "", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: classificam-se neste código as compras de "
       "produtos destinadas ao uso ou consumo do estabelecimento..",
       "Classificam-se neste código as compras de produtos destinadas ao uso ou consumo do estabelecimento.",
       "2556"},
      {"Entrada", "Transferência", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: transferência de material para uso ou consumo.",
       "Transferência de material para uso ou consumo", "2557"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: retorno de remessa para venda fora do "
       "estabelecimento.",
       "Retorno de remessa para venda fora do estabelecimento", "2904"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: retorno de mercadoria remetida para depósito "
       "fechado ou armazém geral.",
       "Retorno de mercadoria remetida para depósito fechado ou armazém geral", "2906"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: retorno simbólico de mercadoria remetida para "
       "depósito fechado ou armazém geral.",
       "Retorno simbólico de mercadoria remetida para depósito fechado ou armazém geral", "2907"},
      {"Entrada", "Consignação", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: entrada de bem por conta de contrato de "
       "comodato.",
       "Entrada de bem por conta de contrato de comodato", "2908"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: retorno de bem remetido por conta de contrato de "
       "comodato.",
       "Retorno de bem remetido por conta de contrato de comodato", "2909"},
      {"Entrada", "Consignação", "Outro estado", "",
       "Entrada de mercadoria ou bem recebido para demonstração", "2912"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: retorno de mercadoria ou bem remetido para "
       "demonstração.",
       "Retorno de mercadoria ou bem remetido para demonstração", "2913"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: retorno de mercadoria ou bem remetido para "
       "exposição ou feira.",
       "Retorno de mercadoria ou bem remetido para exposição ou feira", "2914"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: entrada de mercadoria ou bem recebido para "
       "conserto ou reparo.",
       "Entrada de mercadoria ou bem recebido para conserto ou reparo", "2915"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: retorno de mercadoria ou bem remetido para "
       "conserto ou reparo.",
       "Retorno de mercadoria ou bem remetido para conserto ou reparo", "2916"},
      {"Entrada", "Consignação", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: entrada de mercadoria recebida em consignação "
       "mercantil ou industrial.",
       "Entrada de mercadoria recebida em consignação mercantil ou industrial", "2917"},
      {"Entrada", "Devolução", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: devolução de mercadoria remetida em consignação "
       "mercantil ou industrial.",
       "Devolução de mercadoria remetida em consignação mercantil ou industrial", "2918"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: retorno de mercadoria remetida para "
       "industrialização por conta e ordem do adquirente, quando aquela não transitar pelo estabelecimento "
       "do adquirente.",
       "Retorno de mercadoria remetida para industrialização por conta e ordem do adquirente, quando aquela "
       "não transitar pelo estabelecimento do adquirente",
       "2925"},
      {"Entrada", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Entrada de fornecedor ou remetente de outro estado: outra entrada de mercadoria ou prestação de "
       "serviço não especificada.",
       "Outra entrada de mercadoria ou prestação de serviço não especificada", "2949"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria adquirida ou recebida de terceiros.",
       "Venda de mercadoria adquirida ou recebida de terceiros", "5102"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria adquirida ou recebida de terceiros, "
       "efetuada fora do estabelecimento.",
       "Venda de mercadoria adquirida ou recebida de terceiros, efetuada fora do estabelecimento", "5104"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria, adquirida ou recebida de terceiros, "
       "destinada à Zona Franca de Manaus ou Áreas de Livre Comércio, de que trata o Anexo do Convênio "
       "SINIEF s/nº, de 15 de dezembro de 1970, que dispõe sobre benefícios fiscais.",
       "Venda de mercadoria, adquirida ou recebida de terceiros, destinada à Zona Franca de Manaus ou Áreas "
       "de Livre Comércio, de que trata o Anexo do Convênio SINIEF s/nº, de 15 de dezembro de 1970, que "
       "dispõe sobre benefícios fiscais",
       "5110"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria, adquirida ou recebida de terceiros, "
       "destinada à Zona Franca de Manaus ou Áreas de Livre Comércio.",
       "Venda de mercadoria, adquirida ou recebida de terceiros, destinada à Zona Franca de Manaus ou Áreas "
       "de Livre Comércio",
       "5110"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria adquirida ou recebida de terceiros "
       "remetida anteriormente em consignação mercantil.",
       "Venda de mercadoria adquirida ou recebida de terceiros remetida anteriormente em consignação "
       "mercantil",
       "5114"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria adquirida ou recebida de terceiros, "
       "recebida anteriormente em consignação mercantil.",
       "Venda de mercadoria adquirida ou recebida de terceiros, recebida anteriormente em consignação "
       "mercantil",
       "5115"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria adquirida ou recebida de terceiros, "
       "originada de encomenda para entrega futura.",
       "Venda de mercadoria adquirida ou recebida de terceiros, originada de encomenda para entrega futura",
       "5117"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria adquirida ou recebida de terceiros "
       "entregue ao destinatário por conta e ordem do adquirente originário, em venda à ordem.",
       "Venda de mercadoria adquirida ou recebida de terceiros entregue ao destinatário por conta e ordem do "
       "adquirente originário, em venda à ordem",
       "5119"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria adquirida ou recebida de terceiros "
       "entregue ao destinatário pelo vendedor remetente, em venda à ordem.",
       "Venda de mercadoria adquirida ou recebida de terceiros entregue ao destinatário pelo vendedor "
       "remetente, em venda à ordem",
       "5120"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria adquirida ou recebida de terceiros "
       "remetida para industrialização, por conta e ordem do adquirente, sem transitar pelo estabelecimento "
       "do adquirente.",
       "Venda de mercadoria adquirida ou recebida de terceiros remetida para industrialização, por conta e "
       "ordem do adquirente, sem transitar pelo estabelecimento do adquirente",
       "5123"},
      {"Saída", "Devolução", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução de compra para comercialização.",
       "Devolução de compra para comercialização", "5202"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: anulação de valor relativo a aquisição de serviço de "
       "transporte.",
       "Anulação de valor relativo a aquisição de serviço de transporte", "5206"},
      {"Saída", "Devolução", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução de mercadoria recebida em transferência para "
       "comercialização.",
       "Devolução de mercadoria recebida em transferência para comercialização", "5209"},
      {"Saída", "Devolução", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução de compra para utilização na prestação de serviço.",
       "Devolução de compra para utilização na prestação de serviço", "5210"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de produção do estabelecimento em operação com produto "
       "sujeito ao regime de substituição tributária, na condição de contribuinte substituto.",
       "Venda de produção do estabelecimento em operação com produto sujeito ao regime de substituição "
       "tributária, na condição de contribuinte substituto",
       "5401"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria, adquirida ou recebida de terceiros, "
       "sujeita ao regime de substituição tributária, na condição de **contribuinte-substituto**.",
       "Venda de mercadoria, adquirida ou recebida de terceiros, sujeita ao regime de substituição "
       "tributária, na condição de **contribuinte-substituto**",
       "5403"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de mercadoria adquirida ou recebida de terceiros em "
       "operação com mercadoria sujeita ao regime de substituição tributária, na condição de contribuinte "
       "substituído.",
       "Venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria sujeita ao regime "
       "de substituição tributária, na condição de contribuinte substituído",
       "5405"},
      {"Saída", "Transferência", "Mesmo estado",
       "Saída para destinatário do seu estado: transferência de mercadoria adquirida ou recebida de "
       "terceiros em operação com mercadoria sujeita ao regime de substituição tributária.",
       "Transferência de mercadoria adquirida ou recebida de terceiros em operação com mercadoria sujeita ao "
       "regime de substituição tributária",
       "5409"},
      {"Saída", "Devolução", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução de compra para comercialização em operação com "
       "mercadoria sujeita ao regime de substituição tributária.",
       "Devolução de compra para comercialização em operação com mercadoria sujeita ao regime de "
       "substituição tributária",
       "5411"},
      {"Saída", "Devolução", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução de bem do ativo imobilizado, em operação com "
       "mercadoria sujeita ao regime de substituição tributária.",
       "Devolução de bem do ativo imobilizado, em operação com mercadoria sujeita ao regime de substituição "
       "tributária",
       "5412"},
      {"Saída", "Devolução", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução de mercadoria destinada ao uso ou consumo, em "
       "operação com mercadoria sujeita ao regime de substituição tributária.",
       "Devolução de mercadoria destinada ao uso ou consumo, em operação com mercadoria sujeita ao regime de "
       "substituição tributária",
       "5413"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa de mercadoria adquirida ou recebida de terceiros para "
       "venda fora do estabelecimento, em operação com mercadoria sujeita ao regime de substituição "
       "tributária.",
       "Remessa de mercadoria adquirida ou recebida de terceiros para venda fora do estabelecimento, em "
       "operação com mercadoria sujeita ao regime de substituição tributária",
       "5415"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de bem do ativo imobilizado.",
       "Venda de bem do ativo imobilizado", "5551"},
      {"Saída", "Transferência", "Mesmo estado",
       "Saída para destinatário do seu estado: transferência de bem do ativo imobilizado.",
       "Transferência de bem do ativo imobilizado", "5552"},
      {"Saída", "Devolução", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução de compra de bem para o ativo imobilizado.",
       "Devolução de compra de bem para o ativo imobilizado", "5553"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa de bem do ativo imobilizado para uso fora do "
       "estabelecimento.",
       "Remessa de bem do ativo imobilizado para uso fora do estabelecimento", "5554"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução de bem do ativo imobilizado de terceiro, recebido "
       "para uso no estabelecimento.",
       "Devolução de bem do ativo imobilizado de terceiro, recebido para uso no estabelecimento", "5555"},
      {"Saída", "Devolução", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução de compra de material de uso ou consumo.",
       "Devolução de compra de material de uso ou consumo", "5556"},
      {"Saída", "Transferência", "Mesmo estado",
       "Saída para destinatário do seu estado: transferência de material de uso ou consumo.",
       "Transferência de material de uso ou consumo", "5557"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: ressarcimento de ICMS retido por substituição tributária.",
       "Ressarcimento de ICMS retido por substituição tributária", "5603"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: utilização de saldo credor de ICMS para extinção por "
       "compensação de débitos fiscais.",
       "Utilização de saldo credor de ICMS para extinção por compensação de débitos fiscais", "5606"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de combustível ou lubrificante adquirido ou recebido de "
       "terceiros destinado à industrialização subsequente.",
       "Venda de combustível ou lubrificante adquirido ou recebido de terceiros destinado à industrialização "
       "subsequente",
       "5655"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: venda de combustível ou lubrificante adquirido ou recebido de "
       "terceiros destinado a consumidor ou usuário final.",
       "Venda de combustível ou lubrificante adquirido ou recebido de terceiros destinado a consumidor ou "
       "usuário final",
       "5656"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa para venda fora do estabelecimento.",
       "Remessa para venda fora do estabelecimento", "5904"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa para depósito fechado ou armazém geral.",
       "Remessa para depósito fechado ou armazém geral", "5905"},
      {"Saída", "Consignação", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa de bem por conta de contrato de comodato.",
       "Remessa de bem por conta de contrato de comodato", "5908"},
      {"Saída", "Consignação", "Mesmo estado",
       "Saída para destinatário do seu estado: retorno de bem recebido por conta de contrato de comodato.",
       "Retorno de bem recebido por conta de contrato de comodato", "5909"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa em bonificação, doação ou brinde.",
       "Remessa em bonificação, doação ou brinde", "5910"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa de amostra grátis.", "Remessa de amostra grátis",
       "5911"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa de mercadoria ou bem para demonstração.",
       "Remessa de mercadoria ou bem para demonstração", "5912"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: retorno de mercadoria ou bem recebido para demonstração.",
       "Retorno de mercadoria ou bem recebido para demonstração", "5913"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa de mercadoria ou bem para exposição ou feira.",
       "Remessa de mercadoria ou bem para exposição ou feira", "5914"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa de mercadoria ou bem para conserto ou reparo.",
       "Remessa de mercadoria ou bem para conserto ou reparo", "5915"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: retorno de mercadoria ou bem recebido para conserto ou "
       "reparo.",
       "Retorno de mercadoria ou bem recebido para conserto ou reparo", "5916"},
      {"Saída", "Consignação", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa de mercadoria em consignação mercantil ou industrial.",
       "Remessa de mercadoria em consignação mercantil ou industrial", "5917"},
      {"Saída", "Devolução", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução de mercadoria recebida em consignação mercantil ou "
       "industrial.",
       "Devolução de mercadoria recebida em consignação mercantil ou industrial", "5918"},
      {"Saída", "Devolução", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução simbólica de mercadoria vendida ou utilizada em "
       "processo industrial, recebida anteriormente em consignação mercantil ou industrial.",
       "Devolução simbólica de mercadoria vendida ou utilizada em processo industrial, recebida "
       "anteriormente em consignação mercantil ou industrial",
       "5919"},
      {"Saída", "Consignação", "Mesmo estado",
       "Saída para destinatário do seu estado: remessa de vasilhame ou sacaria.",
       "Remessa de vasilhame ou sacaria", "5920"},
      {"Saída", "Devolução", "Mesmo estado",
       "Saída para destinatário do seu estado: devolução de vasilhame ou sacaria.",
       "Devolução de vasilhame ou sacaria", "5921"},
      {"Saída", "", "Mesmo estado",
       "Saída para destinatário do seu estado: lançamento efetuado a título de simples faturamento "
       "decorrente de venda para entrega futura.",
       "Lançamento efetuado a título de simples faturamento decorrente de venda para entrega futura", "5922"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: lançamento efetuado a título de baixa de estoque decorrente "
       "de perda, roubo ou deterioração.",
       "Lançamento efetuado a título de baixa de estoque decorrente de perda, roubo ou deterioração", "5927"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: lançamento efetuado a título de baixa de estoque decorrente "
       "do encerramento da atividade da empresa.",
       "Lançamento efetuado a título de baixa de estoque decorrente do encerramento da atividade da empresa",
       "5928"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: lançamento efetuado em decorrência de emissão de documento "
       "fiscal relativo a operação ou prestação também registrada em equipamento Emissor de Cupom Fiscal - "
       "ECF.",
       "Lançamento efetuado em decorrência de emissão de documento fiscal relativo a operação ou prestação "
       "também registrada em equipamento Emissor de Cupom Fiscal - ECF",
       "5929"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Mesmo estado",
       "Saída para destinatário do seu estado: outra saída de mercadoria ou prestação de serviço não "
       "especificado.",
       "Outra saída de mercadoria ou prestação de serviço não especificado", "5949"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria adquirida ou recebida de terceiros.",
       "Venda de mercadoria adquirida ou recebida de terceiros", "6102"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria adquirida ou recebida de terceiros, "
       "efetuada fora do estabelecimento.",
       "Venda de mercadoria adquirida ou recebida de terceiros, efetuada fora do estabelecimento", "6104"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria adquirida ou recebida de terceiros, "
       "destinada a não contribuinte.",
       "Venda de mercadoria adquirida ou recebida de terceiros, destinada a não contribuinte", "6108"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria, adquirida ou recebida de terceiros, "
       "destinada à Zona Franca de Manaus ou Áreas de Livre Comércio.",
       "Venda de mercadoria, adquirida ou recebida de terceiros, destinada à Zona Franca de Manaus ou Áreas "
       "de Livre Comércio",
       "6110"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria adquirida ou recebida de terceiros "
       "remetida anteriormente em consignação mercantil.",
       "Venda de mercadoria adquirida ou recebida de terceiros remetida anteriormente em consignação "
       "mercantil",
       "6114"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria adquirida ou recebida de terceiros, "
       "recebida anteriormente em consignação mercantil.",
       "Venda de mercadoria adquirida ou recebida de terceiros, recebida anteriormente em consignação "
       "mercantil",
       "6115"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria adquirida ou recebida de terceiros, "
       "originada de encomenda para entrega futura.",
       "Venda de mercadoria adquirida ou recebida de terceiros, originada de encomenda para entrega futura",
       "6117"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria adquirida ou recebida de terceiros "
       "entregue ao destinatário por conta e ordem do adquirente originário, em venda à ordem.",
       "Venda de mercadoria adquirida ou recebida de terceiros entregue ao destinatário por conta e ordem do "
       "adquirente originário, em venda à ordem",
       "6119"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria adquirida ou recebida de terceiros "
       "entregue ao destinatário pelo vendedor remetente, em venda à ordem.",
       "Venda de mercadoria adquirida ou recebida de terceiros entregue ao destinatário pelo vendedor "
       "remetente, em venda à ordem",
       "6120"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria adquirida ou recebida de terceiros "
       "remetida para industrialização, por conta e ordem do adquirente, sem transitar pelo estabelecimento "
       "do adquirente.",
       "Venda de mercadoria adquirida ou recebida de terceiros remetida para industrialização, por conta e "
       "ordem do adquirente, sem transitar pelo estabelecimento do adquirente",
       "6123"},
      {"Saída", "Devolução", "Outro estado",
       "Saída para destinatário de outro estado: devolução de compra para comercialização.",
       "Devolução de compra para comercialização", "6202"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: anulação de valor relativo a aquisição de serviço de "
       "transporte.",
       "Anulação de valor relativo a aquisição de serviço de transporte", "6206"},
      {"Saída", "Devolução", "Outro estado",
       "Saída para destinatário de outro estado: devolução de mercadoria recebida em transferência para "
       "comercialização.",
       "Devolução de mercadoria recebida em transferência para comercialização", "6209"},
      {"Saída", "Devolução", "Outro estado",
       "Saída para destinatário de outro estado: devolução de compra para utilização na prestação de "
       "serviço.",
       "Devolução de compra para utilização na prestação de serviço", "6210"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria, adquirida ou recebida de terceiros, "
       "sujeita ao regime de substituição tributária, na condição de **contribuinte-substituto**.",
       "Venda de mercadoria, adquirida ou recebida de terceiros, sujeita ao regime de substituição "
       "tributária, na condição de **contribuinte-substituto**",
       "6403"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de mercadoria sujeita ao regime de substituição "
       "tributária, cujo imposto já tenha sido retido anteriormente.",
       "Venda de mercadoria sujeita ao regime de substituição tributária, cujo imposto já tenha sido retido "
       "anteriormente",
       "6404"},
      {"Saída", "Transferência", "Outro estado",
       "Saída para destinatário de outro estado: transferência de mercadoria adquirida ou recebida de "
       "terceiros em operação com mercadoria sujeita ao regime de substituição tributária.",
       "Transferência de mercadoria adquirida ou recebida de terceiros em operação com mercadoria sujeita ao "
       "regime de substituição tributária",
       "6409"},
      {"Saída", "Devolução", "Outro estado",
       "Saída para destinatário de outro estado: devolução de compra para comercialização em operação com "
       "mercadoria sujeita ao regime de substituição tributária.",
       "Devolução de compra para comercialização em operação com mercadoria sujeita ao regime de "
       "substituição tributária",
       "6411"},
      {"Saída", "Devolução", "Outro estado",
       "Saída para destinatário de outro estado: devolução de bem do ativo imobilizado, em operação com "
       "mercadoria sujeita ao regime de substituição tributária.",
       "Devolução de bem do ativo imobilizado, em operação com mercadoria sujeita ao regime de substituição "
       "tributária",
       "6412"},
      {"Saída", "Devolução", "Outro estado",
       "Saída para destinatário de outro estado: devolução de mercadoria destinada ao uso ou consumo, em "
       "operação com mercadoria sujeita ao regime de substituição tributária.",
       "Devolução de mercadoria destinada ao uso ou consumo, em operação com mercadoria sujeita ao regime de "
       "substituição tributária",
       "6413"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: remessa de mercadoria adquirida ou recebida de terceiros "
       "para venda fora do estabelecimento, em operação com mercadoria sujeita ao regime de substituição "
       "tributária.",
       "Remessa de mercadoria adquirida ou recebida de terceiros para venda fora do estabelecimento, em "
       "operação com mercadoria sujeita ao regime de substituição tributária",
       "6415"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: venda de bem do ativo imobilizado.",
       "Venda de bem do ativo imobilizado", "6551"},
      {"Saída", "Transferência", "Outro estado",
       "Saída para destinatário de outro estado: transferência de bem do ativo imobilizado.",
       "Transferência de bem do ativo imobilizado", "6552"},
      {"Saída", "Devolução", "Outro estado",
       "Saída para destinatário de outro estado: devolução de compra de bem para o ativo imobilizado.",
       "Devolução de compra de bem para o ativo imobilizado", "6553"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: remessa de bem do ativo imobilizado para uso fora do "
       "estabelecimento.",
       "Remessa de bem do ativo imobilizado para uso fora do estabelecimento", "6554"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: devolução de bem do ativo imobilizado de terceiro, recebido "
       "para uso no estabelecimento.",
       "Devolução de bem do ativo imobilizado de terceiro, recebido para uso no estabelecimento", "6555"},
      {"Saída", "Devolução", "Outro estado",
       "Saída para destinatário de outro estado: devolução de compra de material de uso ou consumo.",
       "Devolução de compra de material de uso ou consumo", "6556"},
      {"Saída", "Transferência", "Outro estado",
       "Saída para destinatário de outro estado: transferência de material de uso ou consumo.",
       "Transferência de material de uso ou consumo", "6557"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: ressarcimento de ICMS retido por substituição tributária.",
       "Ressarcimento de ICMS retido por substituição tributária", "6603"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: remessa para venda fora do estabelecimento.",
       "Remessa para venda fora do estabelecimento", "6904"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: remessa para depósito fechado ou armazém geral.",
       "Remessa para depósito fechado ou armazém geral", "6905"},
      {"Saída", "Consignação", "Outro estado",
       "Saída para destinatário de outro estado: remessa de bem por conta de contrato de comodato.",
       "Remessa de bem por conta de contrato de comodato", "6908"},
      {"Saída", "Consignação", "Outro estado",
       "Saída para destinatário de outro estado: retorno de bem recebido por conta de contrato de comodato.",
       "Retorno de bem recebido por conta de contrato de comodato", "6909"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: remessa em bonificação, doação ou brinde.",
       "Remessa em bonificação, doação ou brinde", "6910"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: remessa de amostra grátis.", "Remessa de amostra grátis",
       "6911"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: remessa de mercadoria ou bem para demonstração.",
       "Remessa de mercadoria ou bem para demonstração", "6912"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: retorno de mercadoria ou bem recebido para demonstração.",
       "Retorno de mercadoria ou bem recebido para demonstração", "6913"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: remessa de mercadoria ou bem para exposição ou feira.",
       "Remessa de mercadoria ou bem para exposição ou feira", "6914"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: remessa de mercadoria ou bem para conserto ou reparo.",
       "Remessa de mercadoria ou bem para conserto ou reparo", "6915"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: retorno de mercadoria ou bem recebido para conserto ou "
       "reparo.",
       "Retorno de mercadoria ou bem recebido para conserto ou reparo", "6916"},
      {"Saída", "Consignação", "Outro estado",
       "Saída para destinatário de outro estado: remessa de mercadoria em consignação mercantil ou "
       "industrial.",
       "Remessa de mercadoria em consignação mercantil ou industrial", "6917"},
      {"Saída", "Devolução", "Outro estado",
       "Saída para destinatário de outro estado: devolução de mercadoria recebida em consignação mercantil "
       "ou industrial.",
       "Devolução de mercadoria recebida em consignação mercantil ou industrial", "6918"},
      {"Saída", "Devolução", "Outro estado",
       "Saída para destinatário de outro estado: devolução simbólica de mercadoria vendida ou utilizada em "
       "processo industrial, recebida anteriormente em consignação mercantil ou industrial.",
       "Devolução simbólica de mercadoria vendida ou utilizada em processo industrial, recebida "
       "anteriormente em consignação mercantil ou industrial",
       "6919"},
      {"Saída", "Devolução", "Outro estado",
       "Saída para destinatário de outro estado: devolução de vasilhame ou sacaria.",
       "Devolução de vasilhame ou sacaria", "6921"},
      {"Saída", "", "Outro estado",
       "Saída para destinatário de outro estado: lançamento efetuado a título de simples faturamento "
       "decorrente de venda para entrega futura.",
       "Lançamento efetuado a título de simples faturamento decorrente de venda para entrega futura", "6922"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: lançamento efetuado em decorrência de emissão de documento "
       "fiscal relativo a operação ou prestação também registrada em equipamento Emissor de Cupom Fiscal - "
       "ECF.",
       "Lançamento efetuado em decorrência de emissão de documento fiscal relativo a operação ou prestação "
       "também registrada em equipamento Emissor de Cupom Fiscal - ECF",
       "6929"},
      {"Saída", "IndustrializaçãoDemoouOutra", "Outro estado",
       "Saída para destinatário de outro estado: outra saída de mercadoria ou prestação de serviço não "
       "especificado.",
       "Outra saída de mercadoria ou prestação de serviço não especificado", "6949"},
  };
  // Hands out a reference to the one shared vector, so no rows are copied unless the caller stores
  // the result by value. The reference, and pointers or iterators into the rows, stay valid until
  // static objects are destroyed at program exit, since the const vector never grows or
  // reallocates.
  return tabela;
}
