/*
 * Builds the Application and returns its result as exit status.
 */
#include "ui/application.h"

int main(int argc, char** argv) {
  Application application(argc, argv);
  return application.run();
}
