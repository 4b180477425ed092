#include "window/application.h"
#include "window/main_form.h"

int main(int argc, char* argv[]) {
    const auto application = velkora::CreateApplication(argc, argv);
    velkora::MainForm form;
    form.show();
    return QApplication::exec();
}
