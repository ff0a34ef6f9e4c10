// What the database properties need of the parts above the shell (the web
// server, the network components and SSL, the toolkit's looks, the method
// editor, the comment area): a table the program fills. An entry
// left null is absent: its settings show their defaults and are not stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The web server's settings in memory, as the dialog edits them.
struct WebPropertyValues {
  int32_t timeoutTicks = 18000;
  int32_t charSet = 0;
  int32_t extChars = 0;
  int32_t cookies = 0;
  std::string path;
  int32_t vars = 0;
  int32_t cacheBytes = 0;
  std::string homePage;
  int32_t quzenPass = 0;
  int32_t dvPass = 0;
  int32_t genUser = 0;
  int32_t jsControl = 0;
  int32_t noContext = 1;
  int32_t log = 0;
  uint32_t listenAddress = 0;
  int32_t maxTasks = 32000;
  int32_t allowConnect = 0;
  int32_t soapAllow = 0;
  std::string soapServiceName;
  std::string soapNamespace;
  std::string soapPrefix;
  // The SOAP client's proxy: shown only.
  int32_t soapUseProxy = 0;
  std::string soapProxyAddress;
  int32_t soapProxyPort = 0;
};

struct PropertiesServices {
  // The web server: read its settings, put them back and have them stored
  // (0 or the error); the character set applied at once; the two filter
  // tables kept before the dialog and put back when it is cancelled; the
  // filter pair of a set from the structure; the character map editor; the
  // cache cleared now.
  void (*loadWeb)(WebPropertyValues* values);
  int16_t (*storeWeb)(const WebPropertyValues& values);
  void (*setWebCharSet)(int32_t set);
  void (*keepWebFilters)();
  void (*restoreWebFilters)();
  void (*loadWebFilterPair)(int16_t inId, int16_t outId);
  void (*editCharacterMap)(bool incoming);
  void (*clearWebCache)();
  // The network components and SSL.
  void (*setTimeoutAll)(int32_t seconds);
  void (*setReconnect)(int32_t flag);
  void (*setClientSsl)(bool on);
  void (*setSecureWebListener)(bool on);
  bool (*secureWebListener)();
  // The machine's addresses (at most capacity); the count, or -1 none.
  int32_t (*interfaceAddresses)(uint32_t* addresses, int32_t capacity);
  // The look of the interface made current and every window redrawn.
  void (*applyLook)(int16_t look);
  bool (*fastOffscreen)();
  bool (*toolBarShown)();
  void (*toggleToolBar)();
  // The method editor's font and size: read for the dialog, stored when
  // they changed.
  void (*loadMethodFont)(std::string* font, int16_t* size);
  void (*saveMethodFont)(const std::string& font, int16_t size);
  // A folder chosen by the operator: false when cancelled.
  bool (*chooseFolder)(std::string* path);
};
// The table is copied; null uninstalls it.
void InstallPropertiesServices(const PropertiesServices* services);
const PropertiesServices& PropertiesServicesInUse();
