#pragma once
// The help file: Markdown text in which every topic starts with a level-1
// heading made of its context number and its title,
//
//     # 710 Poor
//
// and runs to the next level-1 heading. A level-1 heading without a number
// starts a book of the contents; the topics after it are listed inside it.
// Text before the first level-1 heading is a comment. Topics link to each
// other with ordinary Markdown links whose target is "#" and the number:
// [Poor](#710). Headings inside fenced code blocks do not count.

#include <QString>

#include <vector>

namespace vantrel::ui {

struct THelpTopic {
    int Context = 0;
    QString Title;
    QString Markdown; // the body, without its heading
    QString Book;     // the book it is listed in; empty at the top level
};

struct THelpFile {
    QString Path;
    bool Loaded = false;
    QString Error;                  // why the file could not be read
    std::vector<THelpTopic> Topics; // in file order
    std::vector<int> Duplicates;    // contexts headed twice; the first wins

    const THelpTopic* Find(int context) const;

    static THelpFile Parse(const QString& text);
    static THelpFile Load(const QString& path);
};

// Where the program's help file is: beside the executable (a build or a
// portable copy), else in the data folder of an installation
// (bin/../share/vantrel); when neither holds it, the place beside the
// executable, so that the message about a missing file names that place.
QString LocateHelpFile(const QString& executableFolder);

// The context a link target names ("#710"), or 0.
int LinkContext(const QString& target);

} // namespace vantrel::ui
