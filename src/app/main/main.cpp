// The entry point of Marlo: start-up, the main window's run and shutdown.
#include "app/startup/startup.h"

int main(int argc, char** argv)
{
    return RunMarlo(argc, argv);
}
