#pragma once
// Lets a test stream Qt texts into GoogleTest messages (EXPECT_...() << texto), as UTF-8.
#include <QString>
#include <ostream>

inline std::ostream& operator<<(std::ostream& o, const QString& s) { return o << s.toUtf8().toStdString(); }
