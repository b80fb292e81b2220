#include "app/application.h"

int main(int argc, char* argv[]) { return varnolt::app::runApplication(argc, argv); }
