// The rows of a table compiled in as a data file: UTF-8 text, one row a line, fields split by
// tabs; blank lines and lines beginning with "#" are comments.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

struct DataRow {
    int line = 0; // 1-based, for messages about a damaged table
    QList<QStringView> fields;
};

// The fields are views into text, which must outlive them.
QList<DataRow> dataRows(const QString& text);
