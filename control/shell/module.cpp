// placeholder until the control shell lands
