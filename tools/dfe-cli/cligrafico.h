#pragma once
// dfe-cli's siblings: dfe-cli itself runs the commands that need neither the DF-e component nor
// a GUI library; dfe-cli-servicos the component's commands (web services, INI notes), and
// dfe-cli-danfe the commands that draw. dfe-cli hands a command line over to them.

inline constexpr const char* kProgramaServicos = "dfe-cli-servicos";
inline constexpr const char* kProgramaGrafico = "dfe-cli-danfe";
inline constexpr const char* kUsoDanfe =
    "danfe ARQUIVO.xml [ARQUIVO.xml...] --pdf PASTA [--modelo MODELO] - grava o DANFE das notas em um PDF na "
    "pasta";
