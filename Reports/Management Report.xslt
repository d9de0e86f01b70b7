<?xml version="1.0" encoding="UTF-8"?>
<!-- The management report: the current report with the heat map of the
     management events in place of the water-balance chart. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="ReportCommon.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/QuillabyReport">
    <html>
      <xsl:call-template name="page-head"><xsl:with-param name="title" select="'Management Report'"/></xsl:call-template>
      <body>
        <xsl:call-template name="project-block"><xsl:with-param name="title" select="'Management Report'"/></xsl:call-template>
        <xsl:for-each select="Simulations/Simulation">
          <h2 style="color:#1f3f6f"><xsl:value-of select="@Name"/></h2>
          <p>Simulated from <b><xsl:value-of select="StartDate"/></b> to <b><xsl:value-of select="EndDate"/></b>.</p>
          <xsl:if test="string(Summaries/AnnualWaterBalanceSummary/@href) != ''">
            <h3>Management events</h3>
            <p><img src="{Summaries/AnnualWaterBalanceSummary/@href}"/></p>
          </xsl:if>
          <xsl:apply-templates select="Summaries/CropSummaries" mode="summary"/>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
