#pragma once
// The titles of a disc as a tree: title sets at the top level, their titles
// as children, with each title's entries and what the plan made of them. It
// reads the document's project and plan and changes them only through
// DiscDocument::Edit, so every change is one undo step.

#include <QAbstractItemModel>

#include <vector>

#include "engine/disc_project.h"

namespace vantrel::ui {

class DiscDocument;

class DiscModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column {
        Name,      // the title's name; "Title set N" for a set
        Time,      // running time, H:MM:SS
        TvSystem,  // PAL, NTSC, Film
        Aspect,    // 16:9, 4:3
        Audio,     // its tracks
        Subtitles, // its subtitle streams
        Share,     // its share of the disc's rate, or its fixed rate
        Rate,      // planned, with the earlier rate when planned again
        Vbr,       // the VBR range
        Size,      // bytes
        Quality,   // the quality band, in the band's colour
        Bound,     // what holds the rate
        ColumnCount
    };

    explicit DiscModel(DiscDocument* document, QObject* parent = nullptr);

    // The title set and title (from 0) of an index; title -1 for a set's row.
    struct Place {
        int Set = -1;
        int Title = -1;
    };
    Place PlaceOf(const QModelIndex& index) const;
    QModelIndex IndexOf(Place place, int column = 0) const;

    // Moves the titles to `row` of title set `set` (before the title that
    // is there, or to its end), in their order on the disc: one undo step.
    // False when nothing is to move or the place is not one.
    bool MoveTitles(std::vector<Place> titles, int set, int row);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    void Follow();
    void FollowTitles(int set, const std::vector<TDiscTitle>& after);
    const TDiscTitle* TitleAt(Place place) const;
    QString RowName(Place place) const;
    QString CellText(const QModelIndex& index) const;
    QString SpokenText(const QModelIndex& index) const;
    QString FaultText(Place place) const;
    std::vector<Place> DraggedTitles(const QMimeData* data) const;

    DiscDocument* Document;
    // The project as the views know it: the document's, but while a change
    // is told to them row by row, the rows they have heard of so far.
    TDiscProject Known;
    std::vector<int> Rows; // titles a set, as the views know them
};

} // namespace vantrel::ui
