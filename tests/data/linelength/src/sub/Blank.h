// one



// five
