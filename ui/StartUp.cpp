#include "StartUp.h"

#include "UnBrowser.h"
#include "UnMain.h"

void CreateWindows(gravlok::Application& application, const QString& startDirectory) {
    Form2 = new TForm2(startDirectory);
    Form1 = new TForm1();
    application.SetMainForm(Form2);
}
