#pragma once
// The name table: context numbers for controls that have none of their own,
// looked up by "<window name>.<control name>" (a window itself by its name
// alone). It is held in the stored form help tools write for a help project:
// a 32-bit little-endian byte count, then 8-byte entries, each the context
// hash of a name and a context number (both signed 32-bit little-endian), in
// ascending order of the hash.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::ui {

struct TContextName {
    std::string Name; // "Form1.DiscType"
    std::int32_t Context = 0;
};

class THelpContextMap : public QObject {
    Q_OBJECT
public:
    explicit THelpContextMap(QObject* parent = nullptr);

    // The help project the table was built from; its ".hpj" extension
    // selects keys of the form "<window>.<control>".
    QString FileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }

    // The stored form. setFileData() accepts only a well-formed table (a
    // count that matches the data, entries in ascending hash order) and
    // otherwise leaves the table empty; it reports which.
    QByteArray FileData() const { return data_; }
    bool setFileData(const QByteArray& data);

    // The context number for a key, 0 when the key is not in the table.
    std::int32_t Lookup(std::string_view key) const;
    std::int32_t Lookup(const QString& key) const;

    int EntryCount() const { return static_cast<int>(entries_.size()); }

    // Builds the stored form from names and context numbers.
    static QByteArray Build(const std::vector<TContextName>& names);

private:
    QString fileName_;
    QByteArray data_;
    std::vector<std::pair<std::int32_t, std::int32_t>> entries_; // hash, context
};

// The program's own table: every context name of the help file with its
// number. It gives the main window's inputs, results and buttons, the
// fine-tune window's and the settings window's values, and the capacity
// calculator a topic of their own.
const std::vector<TContextName>& VantrelContextNames();

} // namespace vantrel::ui
