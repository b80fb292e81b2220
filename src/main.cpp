#include "ui/startup.h"

int main(int argc, char* argv[]) { return varnolt::ui::runApplication(argc, argv); }
