namespace tolvane {}
