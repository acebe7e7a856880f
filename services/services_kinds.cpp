// The services/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "services/services_kinds.h"

namespace spinsight {
// The function on this line, like those below it, is defined in the .cpp named beside it. Name,
// namespace and parameter must match that definition exactly, otherwise the call further down
// fails at link time.
void SpinsightRegisterEnum_InterstitialPosition(::engine::Registry&);  // services/bridge.cpp
void SpinsightRegisterKind_Bridge(::engine::Registry&);  // services/bridge.cpp
void SpinsightRegisterKind_CrossAdsEvent(::engine::Registry&);  // services/cross_ads_event.cpp
void SpinsightRegisterKind_CrossAdsPanel(::engine::Registry&);  // services/cross_ads_panel.cpp
void SpinsightRegisterKind_QUcrossinstall(::engine::Registry&);  // services/qu_crossinstall.cpp
void SpinsightRegisterKind_ServiceControl(::engine::Registry&);  // services/service_control.cpp
void SpinsightRegisterKind_ShowAds(::engine::Registry&);  // services/show_ads.cpp
}  // namespace spinsight

namespace spinsight {

// Registration is by explicit call, so a new kind needs both a declaration above and a call here.
// A declaration without its call still builds, and the kind is then missing from the registry.
void RegisterServicesKinds(engine::Kinds& kinds) {
  ::spinsight::SpinsightRegisterEnum_InterstitialPosition(kinds.registry);
  ::spinsight::SpinsightRegisterKind_Bridge(kinds.registry);
  ::spinsight::SpinsightRegisterKind_CrossAdsEvent(kinds.registry);
  ::spinsight::SpinsightRegisterKind_CrossAdsPanel(kinds.registry);
  ::spinsight::SpinsightRegisterKind_QUcrossinstall(kinds.registry);
  ::spinsight::SpinsightRegisterKind_ServiceControl(kinds.registry);
  ::spinsight::SpinsightRegisterKind_ShowAds(kinds.registry);
}

}  // namespace spinsight
