// The yardstick for start-up: a bare Qt window with three widgets, started
// and marked the same way as the program.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include "app/startup_marks.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A label")));
    layout->addWidget(new QSpinBox);
    layout->addWidget(new QPushButton(QStringLiteral("A button")));
    vantrel::app::StartupMarks::Install(&window);
    window.show();
    return QApplication::exec();
}
