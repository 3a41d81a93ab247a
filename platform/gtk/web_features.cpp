/*
 * Looks up WebKit features by identifier and switches them in a settings object, singly or from a
 * comma-separated list. Each public call fetches the engine's feature list, searches it linearly
 * and releases it when done.
 */
#include "platform/gtk/web_features.h"

#include <iostream>
#include <string>

namespace inkveil::gtk {
namespace {

WebKitFeature* find_feature(WebKitFeatureList* features, std::string_view name) {
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    // The match is exact, including case and spaces. The feature belongs to the list, so it may be
    // used only until the list is released.
    if (name == webkit_feature_get_identifier(feature)) return feature;
  }
  return nullptr;
}

}  // namespace

bool set_web_feature(WebKitSettings* settings, std::string_view name, bool enabled) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  WebKitFeature* feature = find_feature(features, name);
  if (feature != nullptr) {
    webkit_settings_set_feature_enabled(settings, feature, enabled ? TRUE : FALSE);
  }
  webkit_feature_list_unref(features);
  // The list is already released here, so the pointer is only compared with null, not followed.
  return feature != nullptr;
}

void apply_web_feature_overrides(WebKitSettings* settings, std::string_view list) {
  if (list.empty()) return;
  WebKitFeatureList* features = webkit_settings_get_all_features();
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view entry = list.substr(0, comma);
    // For "A=0,B=1" the first pass takes "A=0" and leaves "B=1"; the second finds no comma, takes
    // the rest and ends the loop. A trailing comma adds no entry, but a doubled one yields an
    // empty entry that is reported.
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    const auto equals = entry.find('=');
    const std::string_view value = equals == std::string_view::npos ? "" : entry.substr(equals + 1);
    WebKitFeature* feature = equals == std::string_view::npos
                                 ? nullptr
                                 : find_feature(features, entry.substr(0, equals));
    if (feature == nullptr || (value != "0" && value != "1")) {
      std::cerr << "inkveil: ignoring web feature setting \"" << std::string(entry) << "\"\n";
      continue;
    }
    webkit_settings_set_feature_enabled(settings, feature, value == "1" ? TRUE : FALSE);
  }
  webkit_feature_list_unref(features);
}

}  // namespace inkveil::gtk
