#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;

  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

// One stored event, as read back.
struct AnalyticsEvent {
  std::int64_t id = 0;
  std::string name;
  std::vector<AnalyticsParameter> listParameter;  // in the order they were sent
  double gameTime = 0;                            // game-clock seconds when sent
};

// The analytics service: every event is stored durably before LogEvent returns, and each
// send writes one ordinary log line.
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void LogEvent(std::string_view name,
                        const std::vector<AnalyticsParameter>& listParameter = {}) = 0;
  // Stored events in the order sent, all of them or those of one name.
  [[nodiscard]] virtual std::vector<AnalyticsEvent> Events(std::string_view name = {}) const = 0;
};

}  // namespace sdk
