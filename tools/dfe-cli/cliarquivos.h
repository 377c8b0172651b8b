#pragma once
// File helpers of the dfe-cli programs: paths as given on the command line, output files
// written atomically, and commands that take several files.
#include <QString>
#include <QStringList>
#include <functional>

// Writes a text line by line to the output, or to the error output.
void LinhasCli(const QString& texto, bool erro);
// A path given on the command line, resolved against the current folder.
QString CaminhoCli(const QString& caminho);
// Whether two paths name the same file (after resolving links), whether or not it exists yet.
bool MesmoArquivoCli(const QString& a, const QString& b);
// Writes a whole output file atomically (a temporary file renamed over it); refuses, before
// writing, to write over any of the inputs. Raises EOvDFeException on failure.
void GravarSaidaCli(const QString& saida, const QByteArray& bytes, const QStringList& entradas = {});

// The files of a command that takes several notes, done one after the other in this process.
// With an output folder, each file's output goes to the folder under the input's file name
// (two inputs with the same name: the second is refused). A failing file is named on the error
// output and the others are still done; with more than one file every message line starts with
// the file's name. `um` returns the file's exit code (an exception counts as 1); the result is
// the highest of them.
int ParaCadaArquivoCli(const QStringList& arquivos, const QString& pastaSaida,
                       const std::function<int(const QString& arquivo, const QString& saida)>& um);
