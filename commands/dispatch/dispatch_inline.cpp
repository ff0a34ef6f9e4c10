void RegisterInlineCommands() {}
