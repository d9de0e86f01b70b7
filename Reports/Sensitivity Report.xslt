<?xml version="1.0" encoding="UTF-8"?>
<!-- The sensitivity report: per shown analysis its varied parameters and, per
     output, the modelled response with the parameter values of the lowest and
     the highest response. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="ReportCommon.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/SensitivityAnalysisReport">
    <html>
      <xsl:call-template name="page-head"><xsl:with-param name="title" select="'Sensitivity Analysis Report'"/></xsl:call-template>
      <body>
        <h1 style="color:#1f3f6f">Sensitivity Analysis Report</h1>
        <p style="color:#666666"><xsl:value-of select="@Version"/>, <xsl:value-of select="@CreationDate"/></p>
        <xsl:if test="not(Analyses/Analysis)">
          <p style="color:#666666">No sensitivity analysis is shown: tick the analyses to report on.</p>
        </xsl:if>
        <xsl:apply-templates select="Analyses/Analysis"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Analysis">
    <h2 style="color:#1f3f6f"><xsl:value-of select="@Name"/></h2>
    <table border="1" cellspacing="0" cellpadding="3">
      <tr><th>Parameter</th><th>Model value</th><th>Lower limit</th><th>Upper limit</th><th>Intervals</th></tr>
      <xsl:for-each select="Parameters/Parameter">
        <tr>
          <td><xsl:value-of select="@Name"/></td>
          <td><xsl:value-of select="@ModelValue"/></td>
          <td><xsl:value-of select="@LowerLimitValue"/> (<xsl:value-of select="@LowerLimitPercentage"/>%)</td>
          <td><xsl:value-of select="@UpperLimitValue"/> (<xsl:value-of select="@UpperLimitPercentage"/>%)</td>
          <td><xsl:value-of select="@Intervals"/></td>
        </tr>
      </xsl:for-each>
    </table>
    <xsl:apply-templates select="Outputs/Output"/>
  </xsl:template>

  <xsl:template match="Output">
    <h3><xsl:value-of select="@Name"/>: modelled response <xsl:value-of select="@ModelledResponse"/></h3>
    <table border="1" cellspacing="0" cellpadding="3">
      <tr><th>Parameter</th><th>Model value</th><th>Value at lowest</th><th>Lowest response</th>
        <th>Value at highest</th><th>Highest response</th></tr>
      <xsl:for-each select="SummaryTable2/Row">
        <tr>
          <td><xsl:for-each select="ParameterName/Item"><xsl:value-of select="@Text1"/><br/></xsl:for-each></td>
          <td><xsl:for-each select="ModelValue/Item"><xsl:value-of select="@Text1"/><br/></xsl:for-each></td>
          <td><xsl:for-each select="ValueAtLowest/Item"><xsl:value-of select="@Text1"/> <xsl:value-of select="@Text2"/><br/></xsl:for-each></td>
          <td><xsl:value-of select="LowestResponse/@Text1"/> <xsl:value-of select="LowestResponse/@Text2"/></td>
          <td><xsl:for-each select="ValueAtHighest/Item"><xsl:value-of select="@Text1"/> <xsl:value-of select="@Text2"/><br/></xsl:for-each></td>
          <td><xsl:value-of select="HighestResponse/@Text1"/> <xsl:value-of select="HighestResponse/@Text2"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>
</xsl:stylesheet>
