// Each function reads planting, tillage or enrichment values into a local.
void TTillageObject::Till()
{
    double r = PrimaryRoughnessRatio * PlantWindowEndMonth;
}

void Helper()
{
    double z = PlantWindowStartMonth;
}

void TTillageObject::Other()
{
    double e = enrichmentratio;
}
