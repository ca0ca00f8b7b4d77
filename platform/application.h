#pragma once
// The program's QApplication: an exception that would escape into the event
// loop is shown in a message box instead of ending the program.
#include <QApplication>
#include <functional>

struct RuntimeError;

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // What the box says of a failure no window caught; the program puts its
    // own words here, the failure's text going to the log alone.
    static void setFailureText(std::function<QString(const RuntimeError&)> text);
};
