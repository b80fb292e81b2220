#include "core/procedure_trap.h"

#include <stdexcept>

#include "core/support_addresses.h"

namespace varnolt::core {

std::string ProcedureFailureText(const std::string& procedure, int line, const std::string& description) {
  return description + "\r\n" + "in Kestrune11/7/2013." + procedure + " " + "at line " + std::to_string(line) +
         "\r\r" + "Please email screenshot of this message to " + kSupportAddress;
}

void ReportProcedureFailure(Dialogs& dialogs, const std::string& procedure, int line, const std::string& description) {
  dialogs.showMessage(ProcedureFailureText(procedure, line, description), "Application Error",
                      MessageIcon::Exclamation);
}

std::string DescribeFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown failure";
  }
}

void ProcedureTrap::fail(std::exception_ptr failure) {
  if (redirected_) {
    pending_ = true;
    return;
  }
  report_(line_, DescribeFailure(failure));
}

}  // namespace varnolt::core
